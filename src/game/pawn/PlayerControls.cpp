/*
 * Turns the pointer state of each frame into action requests on the pawn's acrobatics. A held
 * pointer outside the UI asks for a vault, rail jump or glide, and otherwise the default action is
 * requested. touchReleased carries over between frames and keeps one long press from vaulting
 * again on each landing.
 */
#include "game/pawn/PlayerControls.h"

#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/pawn/Player.h"
#include "game/ui/GameUI.h"

namespace {

bool InGameplay() {
    const GameManager* manager = GameManager::instance.Get();
    return manager != nullptr && manager->currentGameState == GameState::Gameplay;
}

}  // namespace

void PlayerControls::Setup(Pawn* owner) {
    PawnComponent::Setup(owner);
    // Null when the owner is another kind of Pawn; OnFrame works through pawn and does not need
    // it.
    player = dynamic_cast<Player*>(owner);
}

bool PlayerControls::PointerHeld() {
    if (engine::Input::GetMouseButton(0)) return true;
    if (engine::Input::TouchCount() > 0) {
        const engine::TouchPhase phase = engine::Input::GetTouch(0).phase;
        return phase != engine::TouchPhase::Ended && phase != engine::TouchPhase::Canceled;
    }
    return false;
}

bool PlayerControls::PointerOverUI() { return GameUI::IsPointerOverUI(); }

void PlayerControls::OnFrame() {
    // Leaving here keeps touchReleased as it was, so a pause in the input does not count as
    // lifting the finger.
    if (blocked || pawn == nullptr || !InGameplay()) return;
    PawnAcrobaticsSystem& acrobatics = pawn->acrobatics;
    PawnPhysics& physics = pawn->physics;
    using Action = PawnAcrobaticsSystem::ActionBehaviourType;

    if (PointerHeld() && !PointerOverUI()) {
        if (touchReleased && acrobatics.actionType == Action::Default) {
            if (physics.grounded) {
                // A refused vault (just after landing) keeps the press alive for a later frame.
                touchReleased = !acrobatics.SetActionType(Action::Vaulting, false);
            } else if (physics.railGrinding) {
                acrobatics.OnRailJump();
            }
        }
        physics.ToggleRunning(true);
        acrobatics.SetActionType(Action::Gliding, false);
        return;
    }
    acrobatics.SetActionType(Action::Default, false);
    // Also reached while the finger is held over the UI, so sliding off it counts as a fresh
    // press.
    touchReleased = true;
}
