/*
 * Watches the runner each frame and shows at most one prompt at a time. With none showing, Wanted
 * probes the surroundings and Show brings up the caption, the hand and the slow-down; with one
 * showing, MoveDone decides when Hide takes them away. Repeated bounces are checked before that
 * and can show the vault prompt as a hint, which is never recorded as learnt. Lessons learnt are
 * kept in the save data, indexed by the Prompt value.
 */
#include "game/ui/OnboardingPrompts.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/assets/AssetManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/Save.h"
#include "game/levels/LevelManager.h"
#include "game/pawn/Obstacle.h"
#include "game/pawn/PawnAcrobaticsSystem.h"
#include "game/pawn/PawnPhysics.h"
#include "game/pawn/Player.h"
#include "game/pawn/PlayerControls.h"
#include "game/pawn/Pole.h"
#include "game/pickups/CollectiblePolePiece.h"
#include "game/ui/LocalizationManager.h"

namespace {

using Action = PawnAcrobaticsSystem::ActionBehaviourType;

// The hand swings this far above and below its home position. At speed 7 a full swing takes 2π /
// 7, about 0.9 seconds.
constexpr float HAND_BOB = 24.0f;
constexpr float HAND_BOB_SPEED = 7.0f;

// A pause counts as being out of gameplay, so Update takes the prompt down. It was not marked
// done, so it can come up again afterwards.
bool InGameplay() {
    const GameManager* gm = GameManager::instance.Get();
    return gm && gm->currentGameState == GameState::Gameplay && !gm->paused;
}

// A mask of 0 would let the downward rays hit nothing and make solid floor look like a hole, so it
// is replaced by the default.
int GroundMask() {
    if (AssetManager* am = AssetManager::instance.Get(); am && am->Layers().ground != 0) return am->Layers().ground;
    return PawnPhysics::DEFAULT_GROUND_MASK;
}

}  // namespace

std::string OnboardingPrompts::PromptText(Prompt p) {
    const char* key = "";
    switch (p) {
        case Prompt::Vault:
            key = "onboarding_vault";
            break;
        case Prompt::Glide:
            key = "onboarding_glide";
            break;
        case Prompt::RailJump:
            key = "onboarding_jump_off";
            break;
        case Prompt::PolePiece:
            key = "onboarding_pole_pieces";
            break;
        case Prompt::None:
            return "";
    }
    return Localization::LocalizationManager::GetOr(key, PromptLine(p));
}

const char* OnboardingPrompts::PromptLine(Prompt p) {
    switch (p) {
        case Prompt::Vault:
            return "Tap to vault";
        case Prompt::Glide:
            return "Hold to glide";
        case Prompt::RailJump:
            return "Tap to jump off";
        case Prompt::PolePiece:
            return "Grab pole pieces to vault higher";
        case Prompt::None:
            break;
    }
    return "";
}

// The saved list may be shorter than the enum; a missing entry means not learnt. Since the enum
// value is the index, reordering Prompt would change what existing saves mean.
bool OnboardingPrompts::IsDone(Prompt p) {
    const std::vector<bool>& done = Save::gameData.onboardingDone;
    const auto i = static_cast<std::size_t>(p);
    return i < done.size() && done[i];
}

void OnboardingPrompts::MarkDone(Prompt p) {
    std::vector<bool>& done = Save::gameData.onboardingDone;
    const auto i = static_cast<std::size_t>(p);
    // Grows the list only as far as needed: marking RailJump (2) in an empty list gives false,
    // false, true. An entry already set returns below without saving again.
    if (done.size() <= i) done.resize(i + 1, false);
    if (done[i]) return;
    done[i] = true;
    Save::gameData.Save();
}

// The order of the checks is the priority: rail, then wall, hole and pole piece. Moves already
// learnt skip their rays.
OnboardingPrompts::Prompt OnboardingPrompts::Wanted(Player& player) const {
    PawnPhysics& physics = player.physics;
    engine::Transform* t = physics.PawnTransform();
    if (!t || physics.finished) return Prompt::None;
    const engine::Vector3 feet = t->GetPosition();
    const engine::Vector3 forward = t->Forward();
    constexpr auto HIT_TRIGGERS = engine::Physics::QueryTriggerInteraction::Collide;

    // The rail comes before the pattern and ground checks, so its prompt does not depend on them.
    // On a rail nothing else is offered, even once the jump is learnt.
    if (physics.railGrinding) return IsDone(Prompt::RailJump) ? Prompt::None : Prompt::RailJump;
    // The last pattern is the run-up to the finisher, whose step off the track is no hole to learn on.
    if (const LevelManager* lm = LevelManager::instance.Get();
        !lm || lm->lastPatternCompleted ||
        lm->currentPatternIndex >= static_cast<int>(lm->currentLevelPatterns.size()) - 1)
        return Prompt::None;
    // The rays below are measured from the feet and assume they stand on the ground; in mid-air
    // the floor could be out of reach and pass for a hole.
    if (!physics.grounded) return Prompt::None;
    // The ray runs 0.9 above the feet, so anything lower than that brings up no vault prompt.
    if (!IsDone(Prompt::Vault)) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(feet + engine::Vector3{0.0f, 0.9f, 0.0f}, forward, hit, LOOK_AHEAD,
                                     PawnPhysics::WALL_LAYER_MASK, engine::Physics::QueryTriggerInteraction::Ignore))
            return Prompt::Vault;
    }
    // Probes 1 to 7 units ahead, one unit apart. Each ray starts 1 above the feet and is 3 long,
    // so it reaches 2 below them: a floor 1.5 lower still counts as ground, one 2.5 lower as a
    // hole.
    if (!IsDone(Prompt::Glide)) {
        // A hole: no ground within a few units below a point ahead on the heading.
        for (float d = 1.0f; d <= LOOK_AHEAD; d += 1.0f)
            if (!engine::Physics::Raycast(feet + forward * d + engine::Vector3{0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f},
                                          3.0f, GroundMask(), engine::Physics::QueryTriggerInteraction::Ignore))
                return Prompt::Glide;
    }
    // Looks at every hit, triggers included, so a piece behind another collider is still found.
    // The collider may sit on a child, hence the search through its parents.
    if (!IsDone(Prompt::PolePiece)) {
        for (const engine::RaycastHit& hit :
             engine::Physics::RaycastAll(feet + engine::Vector3{0.0f, 1.0f, 0.0f}, forward, LOOK_AHEAD,
                                         engine::Physics::ALL_LAYERS, HIT_TRIGGERS))
            if (engine::Collider* c = hit.collider.Get();
                c && c->GetGameObject().GetComponentInParent<CollectiblePolePiece>())
                return Prompt::PolePiece;
    }
    return Prompt::None;
}

bool OnboardingPrompts::MoveDone(Prompt p, Player& player) const {
    const Pole* pole = player.acrobatics.GetPole();
    switch (p) {
        case Prompt::Vault:
            return player.acrobatics.actionType == Action::Vaulting;
        case Prompt::Glide:
            return player.acrobatics.actionType == Action::Gliding;
        // Leaving the rail upwards is a jump; riding off its end is not.
        case Prompt::RailJump:
            // Compares the last frame's rail state with the current one, so it is true only on the
            // frame the runner leaves the rail.
            return wasGrinding && !player.physics.railGrinding && player.physics.velocity.y > 0.0f;
        case Prompt::PolePiece:
            // Counts against the number held when the prompt came up, so pieces collected earlier
            // do not complete the lesson.
            return pole && pole->PolePieceCount() > piecesAtShow;
        case Prompt::None:
            break;
    }
    return false;
}

void OnboardingPrompts::Update() {
    Player* player = Player::instance.Get();
    if (!InGameplay() || !player || !player->IsPawnAlive()) {
        if (showing != Prompt::None) Hide();
        // Cleared so that a rail ridden before the interruption is not taken for a jump
        // afterwards.
        wasGrinding = false;
        return;
    }
    PawnPhysics& physics = player->physics;

    // A runner kicked back by the same obstacle again and again runs into it by itself for ever (a wall stops
    // it instead): hint the vault. Every hit moves the kick-back mark.
    if (physics.wallKickbackPosition != lastKickbackMark) {
        lastKickbackMark = physics.wallKickbackPosition;
        const float now = engine::Time::time;
        const bool obstacleHit = !physics.shouldStopRunningAfterLanding;
        // Both limits must hold: hits at 10 s and 12 s at positions 50 and 51 bring up the hint,
        // but 5 s apart they do not. The starting time of -100 keeps the first hit of a run from
        // pairing with nothing.
        if (obstacleHit && now - lastBounceTime < BOUNCE_WINDOW &&
            std::fabs(physics.wallKickbackPosition - lastBounceAt) < BOUNCE_DISTANCE && showing == Prompt::None) {
            hint = true;
            Show(Prompt::Vault);
        }
        if (obstacleHit) {
            lastBounceTime = now;
            lastBounceAt = physics.wallKickbackPosition;
        }
    }

    // A hint shown just above already lands in this branch in the same frame, so no second prompt
    // is looked for.
    if (showing != Prompt::None) {
        if (MoveDone(showing, *player)) {
            // A hint leaves the save alone, so the ordinary vault lesson can still appear later.
            if (!hint) MarkDone(showing);
            Hide();
        } else {
            // The game runs slowly until the first touch after the prompt came up.
            if (slowed && PlayerControls::PointerHeld()) SetSlow(false);
            // Unscaled time keeps the hand at its normal pace while the game runs slowly.
            if (engine::RectTransform* h = hand.Get())
                h->anchoredPosition = {
                    handHome.x,
                    handHome.y + HAND_BOB * static_cast<float>(std::sin(engine::Time::unscaledTime * HAND_BOB_SPEED))};
        }
    } else if (const Prompt wanted = Wanted(*player); wanted != Prompt::None) {
        if (const Pole* pole = player->acrobatics.GetPole()) piecesAtShow = pole->PolePieceCount();
        hint = false;
        Show(wanted);
    }
    // Must come after MoveDone, which needs the value from the frame before.
    wasGrinding = physics.railGrinding;
}

void OnboardingPrompts::Show(Prompt p) {
    showing = p;
    if (engine::Text* text = caption.Get()) text->SetText(PromptText(p));
    // The home position is taken before Update starts to move the hand, and Hide puts the hand
    // back there. Without that, the next prompt would start from wherever the swing had stopped.
    if (engine::RectTransform* h = hand.Get()) handHome = h->anchoredPosition;
    if (engine::GameObject* holder = prompt.Get()) holder->SetActive(true);
    engine::Log::Info("[Onboarding] Prompt: {0}", PromptLine(p));
    SetSlow(true);
}

void OnboardingPrompts::Hide() {
    // Runs before showing is reset, because handHome is meaningful only while a prompt is up.
    if (engine::RectTransform* h = hand.Get(); h && showing != Prompt::None) h->anchoredPosition = handHome;
    showing = Prompt::None;
    hint = false;
    if (engine::GameObject* holder = prompt.Get()) holder->SetActive(false);
    SetSlow(false);
}

// Does nothing when the state is unchanged, so Hide may call it after a touch has already ended
// the slow-down. If a pause has set the time scale to 0 meanwhile, only the flag is cleared and
// the 0 stays.
void OnboardingPrompts::SetSlow(bool slow) {
    if (slow == slowed) return;
    slowed = slow;
    // Only this component's own slow-down is undone; a pause in between keeps its own time scale.
    if (slow)
        engine::Time::timeScale = SLOW_TIME_SCALE;
    else if (engine::Time::timeScale == SLOW_TIME_SCALE)
        engine::Time::timeScale = 1.0f;
}

// With Update no longer running, nothing else here would end the slow-down or remove the prompt.
void OnboardingPrompts::OnDisable() {
    if (showing != Prompt::None) Hide();
}

void OnboardingPrompts::Reflect(engine::Reflector<OnboardingPrompts>& r) {
    r.Base<engine::Component>();
    r.Field("prompt", &OnboardingPrompts::prompt);
    r.Field("hand", &OnboardingPrompts::hand);
    r.Field("caption", &OnboardingPrompts::caption);
}

SKYSTILT_REGISTER_TYPE(OnboardingPrompts)
