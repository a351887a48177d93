/*
 * Runs two linked state machines that share the pole. SetActionType validates a request, tears
 * down the current action and installs a new one, which then receives the fixed steps. SetPoleMode
 * chooses where the pole is held and starts a sequence that blends it there. Leaving a vault joins
 * the two, as StopVaulting trims the pole, launches the runner and picks the next mode. Setup has
 * to run first, because switching actions needs the pawn.
 */
#include "game/pawn/PawnAcrobaticsSystem.h"

#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"
#include "game/pawn/AnimHash.h"
#include "game/pawn/DefaultPawnAction.h"
#include "game/pawn/GlidingAction.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/Pole.h"
#include "game/pawn/PoleVaultingAction.h"
#include "game/util/Curves.h"

namespace {

float Now() { return static_cast<float>(engine::Time::time); }

}  // namespace

// Constructor and destructor are defined here, where the action classes are complete; the header
// only forward-declares PawnActionBehaviour, and the unique_ptr must be able to delete it.
PawnAcrobaticsSystem::PawnAcrobaticsSystem() = default;
PawnAcrobaticsSystem::~PawnAcrobaticsSystem() = default;

Pole* PawnAcrobaticsSystem::GetPole() const { return pole.Get(); }

void PawnAcrobaticsSystem::Setup(Pawn* owner) {
    PawnComponent::Setup(owner);
    if (Pole* p = pole.Get()) p->Setup(owner);
    // Forced because actionType already starts as Default: an unforced call would return at once
    // and leave no action object. The pole is set up before this, as the new action may use it.
    SetActionType(ActionBehaviourType::Default, true);
}

void PawnAcrobaticsSystem::OnFixedStep() {
    if (actionBehaviour) actionBehaviour->OnFixedStep();
}

void PawnAcrobaticsSystem::OnDeath() {
    if (Pole* p = pole.Get()) p->DetachAll();
}

bool PawnAcrobaticsSystem::SetActionType(ActionBehaviourType newType, bool force) {
    if (newType == actionType && !force) return false;
    const PawnPhysics& physics = pawn->physics;
    const ActionBehaviourType previous = actionType;
    std::unique_ptr<PawnActionBehaviour> next;
    switch (newType) {
        case ActionBehaviourType::Gliding:
            // A glide starts only from the default action, in the air, off the rails and while
            // falling. A vertical velocity of 0 is refused, -0.1 is accepted.
            if (physics.grounded || physics.railGrinding || actionType != ActionBehaviourType::Default ||
                !(physics.velocity.y < 0.0f))
                return false;
            next = std::make_unique<GlidingAction>();
            break;
        case ActionBehaviourType::Vaulting:
            // The comparison is strict: after a landing at 5.0 the allowed time is 5.1, so a
            // request at 5.05 is refused and one at 5.2 passes.
            if (!physics.grounded || !(Now() > allowedVaultTime)) return false;
            next = std::make_unique<PoleVaultingAction>();
            break;
        case ActionBehaviourType::Default:
            next = std::make_unique<DefaultPawnAction>();
            break;
        default:
            return false;
    }
    // Every refusal has returned by now, so a rejected request leaves the current action untouched
    // and still running.
    if (actionBehaviour) actionBehaviour->Destruct();
    // The old action stays alive until the switch is done: StopVaulting may re-enter SetActionType through
    // the physics, and must not find a half-built state.
    std::unique_ptr<PawnActionBehaviour> old = std::move(actionBehaviour);
    actionBehaviour = std::move(next);
    if (newType == ActionBehaviourType::Default && previous == ActionBehaviourType::Vaulting) StopVaulting();
    // Assigned before Setup so that anything the new action calls there already sees its own type;
    // during StopVaulting the field still names the vault.
    actionType = newType;
    actionBehaviour->Setup(pawn);
    return true;
}

void PawnAcrobaticsSystem::StopVaulting() {
    Pole* p = pole.Get();
    // Three pieces are left whole; from four upwards the pole is cut at the piece closest below
    // the runner, if there is one.
    if (p != nullptr && p->PolePieceCount() > VAULT_CUT_MIN_PIECES) {
        if (PolePiece* piece = p->GetClosestPolePieceBelow(pawn->GetTransform().GetPosition())) {
            p->CutPiece(piece, Pole::CutSide::ByPosition);
            p->UpdatePiecePositions(true);
        }
    }
    pawn->physics.Jump({0.0f, VAULT_END_JUMP_POWER});
    // The grounded flag is read after the jump call, so the mode follows the state the jump leaves
    // behind.
    SetPoleMode(pawn->physics.grounded ? PoleMode::Normal : PoleMode::Falling);
    if (engine::Transform* centre = pawn->CenterPivot()) centre->SetLocalRotation(engine::Quaternion::Identity());
}

void PawnAcrobaticsSystem::SetPoleMode(PoleMode newMode) {
    if (newMode == poleMode) return;
    poleMode = newMode;
    // The old blend must end before another starts, or two sequences would write the pole's
    // transform in the same frames.
    StopPoleTransition();
    // The mode is already stored here, so without a pole only the blend is skipped.
    if (pole.Get() == nullptr || pawn == nullptr) return;
    poleTransitionCoroutine = engine::StartSequence(*pawn, PoleTransition());
}

engine::Sequence PawnAcrobaticsSystem::PoleTransition() {
    Pole* p = pole.Get();
    if (p == nullptr) co_return;
    poleTransitioning = true;
    p->ToggleColliders(false);
    float t = 0.0f;
    const engine::Vector3 startPosition = p->GetTransform().GetPosition();
    const engine::Quaternion startRotation = p->GetTransform().GetRotation();
    while (true) {
        // The pole may have been destroyed while the sequence was suspended, so the reference is
        // resolved again on every pass.
        p = pole.Get();
        if (p == nullptr) co_return;
        // Checked before the step, so the last pose stays for a frame before the colliders return.
        // With frames of 0.04 seconds t goes 0.4, 0.8, 1.2: three poses are written and the fourth
        // pass ends the blend.
        if (t >= 1.0f) {
            // Ends itself: the same as StopPoleTransition without stopping the running sequence.
            poleTransitionCoroutine = engine::SequenceHandle();
            p->ToggleColliders(true);
            poleTransitioning = false;
            co_return;
        }
        t += engine::Time::deltaTime / POLE_TRANSITION_TIME;
        // The start pose is fixed but the target is read anew each frame, so the pole closes in on
        // a pivot that moves with the runner.
        const auto [targetPosition, targetRotation] = GetPoleModeTargetOrientation();
        const float a = Kelvaro::Math::Curves::easeOut.Evaluate(t);
        p->GetTransform().SetPosition(engine::Vector3::LerpUnclamped(startPosition, targetPosition, a));
        p->GetTransform().SetRotation(engine::Quaternion::Lerp(startRotation, targetRotation, a));
        co_await engine::NextFrame{};
    }
}

// Also works with no blend under way, and even then switches the piece colliders on.
void PawnAcrobaticsSystem::StopPoleTransition() {
    if (engine::IsSequenceRunning(poleTransitionCoroutine)) engine::StopSequence(poleTransitionCoroutine);
    poleTransitionCoroutine = engine::SequenceHandle();
    if (Pole* p = pole.Get()) p->ToggleColliders(true);
    poleTransitioning = false;
}

void PawnAcrobaticsSystem::OnLand() {
    allowedVaultTime = Now() + VAULT_LANDING_DELAY;
    if (Pole* p = pole.Get()) p->UpdatePiecePositions(false);
    SetPoleMode(PoleMode::Normal);
}

void PawnAcrobaticsSystem::OnRailJump() {
    pawn->physics.ToggleRailGrinding(false);
    pawn->SetAnimatorTrigger(AnimHash::GRINDING_JUMP);
    pawn->physics.Jump({0.0f, RAIL_JUMP_POWER});
}

std::pair<engine::Vector3, engine::Quaternion> PawnAcrobaticsSystem::GetPoleModeTargetOrientation() const {
    switch (poleMode) {
        case PoleMode::Vaulting:
            return {poleVaultingPoint, poleVaultingRotation};
        case PoleMode::Falling:
            if (const engine::Transform* pivot = poleFallingPivot.Get()) {
                const float length = pole ? pole->length : 0.0f;
                const engine::Quaternion r = pivot->GetRotation();
                // Shifts the pole half its length down the pivot's own y axis, so a length of 6
                // puts its origin 3 units from the pivot, whichever way the pivot is turned.
                return {pivot->GetPosition() + r * engine::Vector3(0.0f, -length / 2.0f, 0.0f), r};
            }
            break;
        case PoleMode::Normal:
            if (pawn != nullptr)
                if (const PawnSkin* skin = pawn->graphics.skin.Get())
                    if (const engine::Transform* bone = skin->bones.polePivot.Get())
                        return {bone->GetPosition(), bone->GetRotation()};
            break;
    }
    // Without the authored part the pole stays where it is.
    if (const Pole* p = pole.Get()) return {p->GetTransform().GetPosition(), p->GetTransform().GetRotation()};
    return {engine::Vector3(), engine::Quaternion::Identity()};
}

engine::Vector3 PawnAcrobaticsSystem::FallingPivotPosition() const {
    if (const engine::Transform* pivot = poleFallingPivot.Get()) return pivot->GetPosition();
    if (pawn == nullptr) return {};
    const engine::Transform& t = pawn->GetTransform();
    // The fallback offset grows with the pawn's world scale: twice the height scale gives twice
    // the distance.
    return t.GetPosition() + engine::Vector3(0.0f, -PawnPhysics::GRINDING_HEIGHT_OFFSET * t.GetLossyScale().y, 0.0f);
}

void PawnAcrobaticsSystem::PlacePole(const engine::Vector3& position, const engine::Quaternion& rotation) const {
    if (Pole* p = pole.Get()) {
        p->GetTransform().SetPosition(position);
        p->GetTransform().SetRotation(rotation);
    }
}

// Only the authored fields are registered; the action, mode and timing are runtime state that
// Setup and play build up.
void PawnAcrobaticsSystem::Reflect(engine::Reflector<PawnAcrobaticsSystem>& r) {
    r.Field("pole", &PawnAcrobaticsSystem::pole);
    r.Field("minPoleLength", &PawnAcrobaticsSystem::minPoleLength);
    r.Field("poleFallingPivot", &PawnAcrobaticsSystem::poleFallingPivot);
}
