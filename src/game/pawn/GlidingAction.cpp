/*
 * Runs the pawn's glide: Setup switches on the animation, sound and spin effect, and Destruct
 * switches them off. Between them OnFixedStep spins and places the pole, then spends pole pieces
 * to build up a fly-up value, which FlyUpSpeedMultiplier eases for its caller.
 */
#include "game/pawn/GlidingAction.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/pawn/AnimHash.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/PawnAudio.h"
#include "game/pawn/Pole.h"
#include "game/sdk/Tribbon.h"
#include "game/util/Curves.h"

void GlidingAction::Setup(Pawn* owner) {
    PawnActionBehaviour::Setup(owner);
    pawn->SetAnimatorBool(AnimHash::GLIDING, true);
    if (PawnAudio* audio = pawn->Audio()) audio->PoleActionSound(PawnAudio::PoleEngineState::Glide);
    if (pole != nullptr)
        if (PoleSpinEffect* spin = pole->spinEffect.Get()) spin->Toggle(true);
    // Delays the first cut, so a glide shorter than this offset costs no pieces.
    nextCutPieceTime = static_cast<float>(engine::Time::time) + Tribbon::remoteConfig.cutPieceStartTimeOffset;
}

void GlidingAction::Destruct() {
    pawn->SetAnimatorBool(AnimHash::GLIDING, false);
    if (PawnAudio* audio = pawn->Audio()) audio->PoleActionSound(PawnAudio::PoleEngineState::None);
    if (pole != nullptr)
        if (PoleSpinEffect* spin = pole->spinEffect.Get()) spin->Toggle(false);
}

float GlidingAction::FlyUpSpeedMultiplier() const {
    // The same stored value is read through a different curve depending on whether it is building
    // up or running down.
    const engine::Curve& curve = canFlyUp ? Kelvaro::Math::Curves::easeIn : Kelvaro::Math::Curves::easeOut;
    return curve.Evaluate(flyUpSpeedMultiplierValue);
}

void GlidingAction::OnFixedStep() {
    // A transition pauses the whole step, including the cuts and the fly-up value.
    if (acrobatics->poleTransitioning) return;
    const float now = static_cast<float>(engine::Time::time);
    const float dt = engine::Time::fixedDeltaTime;
    // The right-hand rotation lays the pole crosswise first, then the left one spins it about the
    // vertical axis of its parent; fmod keeps the angle below a full turn.
    if (engine::Transform* pivot = acrobatics->poleFallingPivot.Get())
        pivot->SetLocalRotation(engine::Quaternion::Euler(0.0f, std::fmod(now * SPIN_SPEED, 360.0f), 0.0f) *
                                engine::Quaternion::Euler(0.0f, 0.0f, 90.0f));
    const auto [position, rotation] = acrobatics->GetPoleModeTargetOrientation();
    acrobatics->PlacePole(position, rotation);

    const RemoteGameConfig& config = Tribbon::remoteConfig;
    if (config.enableFlyUp == 0) return;
    // Each round cuts at both ends, hence the 2: with a minimum of 3, five pieces allow a round
    // and four do not.
    canFlyUp = pole != nullptr && pole->PolePieceCount() - 2 >= acrobatics->minPoleLength;
    if (canFlyUp) {
        if (now >= nextCutPieceTime) {
            // Copies: each cut changes the pole's list.
            const engine::Ref<PolePiece> tip = pole->PolePieces().back();
            const engine::Ref<PolePiece> base = pole->PolePieces().front();
            if (PolePiece* p = tip.Get()) pole->CutPiece(p, Pole::CutSide::TowardsTip);
            if (PolePiece* p = base.Get()) pole->CutPiece(p, Pole::CutSide::TowardsBase);
            pole->UpdatePiecePositions(false);
            // Counted from now and not from the missed time, so a pause is not followed by a burst
            // of cuts.
            nextCutPieceTime = now + config.cutPiecePeriodicityTime;
        }
        // With an acceleration time of 0.5 s and a 0.02 s step, the value gains 0.04 per step and
        // reaches 1 after about 25.
        if (flyUpSpeedMultiplierValue < 1.0f)
            flyUpSpeedMultiplierValue = std::min(1.0f, flyUpSpeedMultiplierValue + dt / config.flyUpAccelerationTime);
    } else if (flyUpSpeedMultiplierValue > 0.0f) {
        flyUpSpeedMultiplierValue = std::max(0.0f, flyUpSpeedMultiplierValue - dt / config.flyUpDecelerationTime);
    }
}
