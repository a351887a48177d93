/*
 * Ties the runner to the level, the UI, the camera and the objects it touches. Awake publishes the
 * static instance and wires the controls, and OnLevelSpawned later places the runner and sets
 * isAlive. That flag gates both the feedback in LateUpdate and the trigger dispatch, so neither
 * does its work until the placement is done.
 */
#include "game/pawn/Player.h"

#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector4.h"
#include "engine/physics/Collider.h"
#include "engine/render/Shader.h"
#include "game/camera/CameraSystem.h"
#include "game/levels/EnvironmentManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PathNode.h"
#include "game/levels/Pattern.h"
#include "game/pawn/ITriggerable.h"
#include "game/pawn/Pole.h"
#include "game/ui/DebugPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/InGameScreen.h"
#include "game/util/ShaderHash.h"

Player::Player() = default;

void Player::Awake() {
    // Published before Pawn::Awake, so code reached from that call can already find the player.
    instance = this;
    Pawn::Awake();
    controls.SetPawn(this);
    controls.SetPlayer(this);
}

void Player::Start() {
    // The controls join the list before Pawn::Start runs, so that call already sees them there.
    allPawnComponents.push_back(&controls);
    Pawn::Start();
}

void Player::OnDestroy() {
    // Another player may have taken the slot in its own Awake; the check keeps this one from
    // clearing that reference.
    if (instance.Get() == this) instance = nullptr;
}

void Player::LateUpdate() {
    Pawn::LateUpdate();
    // The base update still runs for a dead runner, but the progress bar, the environment and the
    // shader position keep their last values.
    if (!isAlive) return;
    if (const LevelManager* level = LevelManager::instance.Get()) {
        const float progress = level->GetPawnLevelTime(this);
        if (const GameUI* ui = GameUI::instance.Get())
            if (InGameScreen* screen = ui->GetInGameScreen()) screen->UpdateProgressBar(progress);
        if (EnvironmentManager* environment = EnvironmentManager::instance.Get())
            environment->UpdateEnvironment(progress);
    }
    const engine::Vector3 p = GetTransform().GetPosition();
    engine::Shader::SetGlobalVector(ShaderHash::PLAYER_POSITION, engine::Vector4(p.x, p.y, p.z, 0.0f));
}

void Player::OnLevelSpawned() {
    LevelManager* level = LevelManager::instance.Get();
    if (level == nullptr || level->currentLevelPathNodes.empty()) {
        engine::Log::Warning("Player: the level has no path nodes to start on");
        return;
    }
    // An unset first node leaves both path nodes null, and the placement below still goes ahead.
    PathNode* first = level->currentLevelPathNodes.front().Get();
    physics.previousPathNode = first;
    physics.SetNextPathNode(first ? first->nextNode.Get() : nullptr);

    graphics.SetSkin(nullptr);
    // Null makes the pole look its skin up itself: debug override, then the level's skin, then the
    // asset manager's.
    if (Pole* pole = acrobatics.GetPole()) pole->SetSkin(nullptr);

    if (const Pattern* pattern = level->currentPattern.Get()) GetTransform().SetPosition(pattern->GetSpawnPoint());
    if (CameraSystem* cameras = CameraSystem::instance.Get())
        if (engine::AudioListener* listener = cameras->DefaultAudioListener()) listener->SetEnabled(false);
    // The runner's own listener waits switched off until now, so the scene never has two.
    if (engine::AudioListener* own = GetGameObject().GetComponentInChildren<engine::AudioListener>(true))
        own->SetEnabled(true);
    // Set last, so feedback and trigger reactions begin with the skins and position in place. The
    // early return above leaves the flag as it was.
    isAlive = true;
}

void Player::Finished() {
    physics.finished = true;
    if (GameUI* ui = GameUI::instance.Get())
        if (::DebugPanel* panel = ui->DebugPanel()) panel->timerStartTime = 0.0f;
}

void Player::OnTriggerEnter(engine::Collider& other) { DispatchTrigger(other, TriggerPhase::Enter); }
void Player::OnTriggerStay(engine::Collider& other) { DispatchTrigger(other, TriggerPhase::Stay); }
void Player::OnTriggerExit(engine::Collider& other) { DispatchTrigger(other, TriggerPhase::Exit); }

void Player::DispatchTrigger(engine::Collider& other, TriggerPhase phase) {
    // An Exit that arrives after death is dropped too, so a triggerable can't count on each Enter
    // being followed by one.
    if (!isAlive) return;
    // Collected up front: a reaction may add or remove components on the touched object.
    const std::vector<ITriggerable*> triggerables = other.GetGameObject().GetComponents<ITriggerable>();
    for (ITriggerable* t : triggerables) {
        switch (phase) {
            case TriggerPhase::Enter:
                t->Enter();
                break;
            case TriggerPhase::Stay:
                t->Stay();
                break;
            case TriggerPhase::Exit:
                t->Exit();
                break;
        }
    }
}

void Player::Reflect(engine::Reflector<Player>& r) {
    r.Base<Pawn>();
    r.Method("OnLevelSpawned", &Player::OnLevelSpawned);
    r.Method("Finished", &Player::Finished);
}

SKYSTILT_REGISTER_TYPE(Player)
