/*
 * Each fixed step eases the falling pivot towards crosswise and then places the pole, leaving both
 * alone during a pole transition.
 */
#include "game/pawn/DefaultPawnAction.h"

#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/pawn/Pawn.h"

void DefaultPawnAction::OnFixedStep() {
    if (acrobatics == nullptr || acrobatics->poleTransitioning) return;
    if (engine::Transform* pivot = acrobatics->poleFallingPivot.Get()) {
        const engine::Quaternion crosswise = engine::Quaternion::Euler(0.0f, 0.0f, 90.0f);
        // With a 0.02 s step the factor is 0.2, so the turn slows as it nears the goal.
        pivot->SetLocalRotation(
            engine::Quaternion::Lerp(pivot->GetLocalRotation(), crosswise, engine::Time::fixedDeltaTime * SETTLE_RATE));
    }
    const auto [position, rotation] = acrobatics->GetPoleModeTargetOrientation();
    acrobatics->PlacePole(position, rotation);
}
