/*
 * Runs the vault as one action of the acrobatics system. Setup launches the runner and picks the
 * planted point, each fixed step re-aims the pole from that point to the runner's centre and tests
 * for the end, and Destruct clears the climbing animation flag. The planted point and rotation
 * live in the acrobatics object, not here.
 */
#include "game/pawn/PoleVaultingAction.h"

#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/haptics/VibrationEffects.h"
#include "game/pawn/AnimHash.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/Pole.h"

namespace {
using Action = PawnAcrobaticsSystem::ActionBehaviourType;
using Mode = PawnAcrobaticsSystem::PoleMode;
}  // namespace

void PoleVaultingAction::Setup(Pawn* owner) {
    PawnActionBehaviour::Setup(owner);
    pawn->physics.Jump({0.0f, PawnAcrobaticsSystem::VAULT_CLIMB_SPEED});
    const engine::Transform& t = pawn->GetTransform();
    acrobatics->poleVaultingPoint = t.GetPosition() + t.GetRotation() * engine::Vector3(0.0f, 0.0f, PLANT_DISTANCE);
    pawn->SetAnimatorBool(AnimHash::CLIMBING, true);
    acrobatics->SetPoleMode(Mode::Vaulting);
    if (VibrationEffects* effects = VibrationEffects::instance.Get()) effects->PoleVaultingStart();
}

void PoleVaultingAction::Destruct() { pawn->SetAnimatorBool(AnimHash::CLIMBING, false); }

void PoleVaultingAction::OnFixedStep() {
    const engine::Transform* centre = pawn->CenterPivot();
    // Without a centre pivot, a point one unit above the runner's origin stands in for it.
    const engine::Vector3 centrePosition =
        centre ? centre->GetPosition() : pawn->GetTransform().GetPosition() + engine::Vector3(0.0f, 1.0f, 0.0f);
    // LookRotation aims forward along d, the 90 degree pitch brings local up onto that line, and
    // the last turn only rolls the pole about its own length.
    const engine::Vector3 d = centrePosition - acrobatics->poleVaultingPoint;
    // The pole's length axis (local up) runs from the planted end to the runner.
    acrobatics->poleVaultingRotation = engine::Quaternion::LookRotation(d, pawn->GetTransform().Right()) *
                                       engine::Quaternion::Euler(90.0f, 0.0f, 0.0f) *
                                       engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);

    // While the pole is in transition its rotation is still updated, but it is neither replanted
    // nor placed from here. A probe that hits nothing leaves the planted point unchanged.
    if (!acrobatics->poleTransitioning) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(acrobatics->poleVaultingPoint, engine::Vector3(0.0f, -1.0f, 0.0f), hit,
                                     PLANT_PROBE_LENGTH, engine::Physics::ALL_LAYERS,
                                     engine::Physics::QueryTriggerInteraction::Ignore))
            acrobatics->poleVaultingPoint = hit.point;
        acrobatics->PlacePole(acrobatics->poleVaultingPoint, acrobatics->poleVaultingRotation);
    }

    const float length = pole != nullptr ? pole->length : 0.0f;
    // With length 3, a centre 3 above and 0.5 behind the plant is about 3.04 away, which ends the
    // vault. A missing pole counts as length 0.
    if (pawn->physics.velocity.y <= 0.0f ||
        engine::Vector3::Distance(acrobatics->poleVaultingPoint, centrePosition) > length)
        acrobatics->SetActionType(Action::Default, false);
}
