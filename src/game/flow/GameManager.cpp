/*
 * Moves one scene through menu, run, game over and level complete, with SetGameState as the single
 * place where the state is stored and shown. StartGame is refused during a run, while GameOver,
 * LevelComplete and Pause are refused outside one. Other systems are reached through their static
 * instance refs, which are checked for null before use. Progress goes into the global
 * Save::gameData, and a restart replaces the whole scene instead of resetting fields.
 */
#include "game/flow/GameManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"
#include "game/assets/AssetManager.h"
#include "game/audio/MusicSystem.h"
#include "game/camera/CameraShakeImpactData.h"
#include "game/camera/CameraShaker.h"
#include "game/camera/CameraSystem.h"
#include "game/flow/EventManager.h"
#include "game/flow/Save.h"
#include "game/haptics/VibrationEffects.h"
#include "game/levels/LevelManager.h"
#include "game/pawn/Player.h"
#include "game/sdk/Tribbon.h"
#include "game/ui/DebugPanel.h"
#include "game/ui/GameUI.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/SecretMenu.h"

namespace {

struct StateView {
    GameScreenType screen;
    GameCameraType camera;
    float blend;
};

// Fills out and returns true for the four known states. Any other value returns false and leaves
// out untouched, so the caller must not read it then.
bool ViewOf(GameState state, StateView& out) {
    switch (state) {
        case GameState::MainMenu:
            out = {GameScreenType::MainMenu, GameCameraType::MainMenu, GameManager::MAIN_MENU_BLEND};
            return true;
        case GameState::Gameplay:
            out = {GameScreenType::GamePlay, GameCameraType::InGame, GameManager::GAMEPLAY_BLEND};
            return true;
        case GameState::GameOver:
            out = {GameScreenType::GameOver, GameCameraType::GameOver, GameManager::GAME_OVER_BLEND};
            return true;
        case GameState::LevelComplete:
            out = {GameScreenType::LevelComplete, GameCameraType::LevelComplete, GameManager::LEVEL_COMPLETE_BLEND};
            return true;
    }
    return false;
}

void OpenScreen(GameScreenType type) {
    if (GameUI* ui = GameUI::instance.Get()) ui->OpenScreen(type);
}

/// The analytics level number: the saved 0-based index plus one.
int AnalyticsLevel() { return Save::gameData.currentLevel + 1; }

}  // namespace

// A later manager's Awake takes over instance, so after a scene reload the static ref points at
// the new scene's manager.
void GameManager::Awake() {
    instance = this;
    for (const engine::Ref<engine::Transform>& t : unparentOnCreation)
        if (engine::Transform* transform = t.Get()) transform->SetParent(nullptr, true);
}

void GameManager::Start() { SetGameState(GameState::MainMenu); }

// State and name are stored before the screen opens, so code run by OpenScreen already sees the
// new state. A value without a view keeps the present screen and camera, yet the music system is
// still told.
void GameManager::SetGameState(GameState gameState) {
    currentGameState = gameState;
    lastStateName = StateName(gameState);
    StateView view;
    if (ViewOf(gameState, view)) {
        OpenScreen(view.screen);
        if (CameraSystem* cameras = CameraSystem::instance.Get()) cameras->SetCameraByType(view.camera, view.blend);
    }
    if (MusicSystem* music = MusicSystem::instance.Get()) music->GameStateAudio(currentGameState);
}

void GameManager::StartGame() {
    if (currentGameState == GameState::Gameplay) return;
    if (GameUI* ui = GameUI::instance.Get())
        if (::DebugPanel* panel = ui->DebugPanel()) panel->timerStartTime = static_cast<float>(engine::Time::time);
    // The state goes to the registered manager; this object stands in only when instance is empty.
    // Player::GameStarted runs last, when the state has already been set.
    GameManager* manager = instance.Get();
    (manager ? manager : this)->SetGameState(GameState::Gameplay);
    Tribbon::LevelStart(AnalyticsLevel(), "");
    SecretMenu::StartFpsCount();
    if (Player* player = Player::instance.Get()) player->GameStarted();
}

void GameManager::GameOver() {
    if (currentGameState != GameState::Gameplay) return;
    Tribbon::LevelFail(AnalyticsLevel(), "");
    SecretMenu::StopFpsCount();
    SetGameState(GameState::GameOver);
    if (VibrationEffects* effects = VibrationEffects::instance.Get()) effects->GameOver();
    CameraSystem* cameras = CameraSystem::instance.Get();
    AssetManager* assets = AssetManager::instance.Get();
    // The shake settings come from the asset manager and the shaker from the camera system, so if
    // either is absent there is no shake.
    if (cameras != nullptr && assets != nullptr)
        if (CameraShaker* shaker = cameras->Shaker()) shaker->SetTrauma(assets->shakes.playerDeath.Get(), false, true);
}

// With setState true the state leaves Gameplay and further calls are refused; with false it stays
// Gameplay and the guard still lets calls in.
void GameManager::LevelComplete(bool setState) {
    if (currentGameState != GameState::Gameplay) return;
    SecretMenu::StopFpsCount();
    if (setState) SetGameState(GameState::LevelComplete);
    if (VibrationEffects* effects = VibrationEffects::instance.Get()) effects->LevelComplete();
    Tribbon::LevelComplete(AnalyticsLevel(), "");
    const LevelManager* level = LevelManager::instance.Get();
    const int gems = level ? level->gemsCollected : 0;
    const int keys = level ? level->keysCollected : 0;
    // The count changes before the event fires, so a listener that reads the save gets the new
    // total. A run without gems fires nothing.
    if (gems > 0) {
        Save::gameData.gemCount = GameSaveData::AddToCount(Save::gameData.gemCount, gems);
        GameEvents::EventManager::refreshGemCountEvent.Invoke();
    }
    if (keys > 0) {
        Save::gameData.keyCount = GameSaveData::AddToCount(Save::gameData.keyCount, keys);
        GameEvents::EventManager::refreshKeyCountEvent.Invoke();
    }
    // With 1 key saved and 2 collected the count is 3, above the limit of 2, and drops to 0;
    // exactly 2 is kept. This comes before Save, so the file holds the reset value.
    if (Save::gameData.keyCount > MAX_KEYS_BEFORE_RESET) {
        engine::Log::Info("Chest game reached, reseting keys to 0 for testing purposes!");
        Save::gameData.keyCount = 0;
    }
    Save::gameData.Save();
}

// Pausing is a flag beside the state: currentGameState stays Gameplay, so Unpause has no state to
// restore.
void GameManager::Pause() {
    if (paused) return;
    if (currentGameState != GameState::Gameplay) return;
    paused = true;
    engine::Time::timeScale = 0.0f;
    OpenScreen(GameScreenType::Pause);
}

// Returning with pauseStatus false gives the sound back but does not call Unpause.
void GameManager::OnApplicationPause(bool pauseStatus) {
    engine::AudioListener::pause = pauseStatus;
    if (pauseStatus) Pause();
}

void GameManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) Pause();
}

// Time scale goes to 1, not to an earlier value, and the screen is opened directly, so
// SetGameState's camera and music steps do not run.
void GameManager::Unpause() {
    if (!paused) return;
    paused = false;
    engine::Time::timeScale = 1.0f;
    OpenScreen(GameScreenType::GamePlay);
}

void GameManager::RestartScene(const std::string& interstitialPlacement) {
    (void)interstitialPlacement;
    engine::StartSequence(*this, RestartSequence());
}

engine::Sequence GameManager::RestartSequence() {
    // Before the fade: a restart from the pause screen would otherwise load a frozen scene.
    engine::Time::timeScale = 1.0f;
    // Waits for the fade to end before the load starts; without a ScreenFade the load follows at
    // once.
    if (ScreenFade* fade = ScreenFade::instance.Get()) co_await fade->FadeOutOfGameSequence();
    AssetManager* assets = AssetManager::instance.Get();
    if (assets == nullptr) {
        engine::Log::Error("The game scene can't be loaded again: there is no asset manager");
        co_return;
    }
    std::shared_ptr<engine::AsyncOperation> load = AssetManager::LoadSceneAsync(
        assets->gameSceneReference, engine::SceneManager::LoadSceneMode::Single, true, GAME_SCENE_LOAD_PRIORITY);
    // The load replaces this scene, and this sequence with it.
    if (load) co_await engine::WaitFor{load};
}

std::string GameManager::LastStateName() { return lastStateName; }

const char* GameManager::StateName(GameState state) {
    switch (state) {
        case GameState::MainMenu:
            return "MainMenu";
        case GameState::Gameplay:
            return "Gameplay";
        case GameState::GameOver:
            return "GameOver";
        case GameState::LevelComplete:
            return "LevelComplete";
    }
    return "Unknown";
}

void GameManager::Reflect(engine::Reflector<GameManager>& r) {
    r.Base<engine::Component>();
    r.Field("unparentOnCreation", &GameManager::unparentOnCreation);
    r.Method("StartGame", &GameManager::StartGame);
    r.Method("GameOver", &GameManager::GameOver);
    r.Method("LevelComplete", &GameManager::LevelComplete);
    r.Method("Pause", &GameManager::Pause);
    r.Method("Unpause", &GameManager::Unpause);
    r.Method("RestartScene", &GameManager::RestartScene);
}

SKYSTILT_REGISTER_TYPE(GameManager)
