#pragma once
// The game-state machine of one game scene: main menu, the run, game over, level complete and pause, and the
// restart that loads the game scene anew for every attempt. Each state change opens the matching screen,
// switches the matching camera view and tells the music system.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "game/flow/GameState.h"

namespace engine {
class Transform;
}

class GameManager : public engine::Component {
    SKYSTILT_OBJECT(GameManager)
public:
    static constexpr int GAME_SCENE_LOAD_PRIORITY = 100;
    static constexpr float MAIN_MENU_BLEND = 0.0f;
    static constexpr float GAMEPLAY_BLEND = 0.75f;
    static constexpr float GAME_OVER_BLEND = 2.0f;
    static constexpr float LEVEL_COMPLETE_BLEND = 0.75f;
    /// Saved keys above this count reach the (not built) chest game and are reset.
    static constexpr int MAX_KEYS_BEFORE_RESET = 2;

    static inline engine::Ref<GameManager> instance;

    /// Moved to the scene root on creation, in list order.
    std::vector<engine::Ref<engine::Transform>> unparentOnCreation;
    GameState currentGameState = GameState::MainMenu;
    bool paused = false;

    void Awake() override;
    void Start() override;
    /// Minimising the window (or the app going to the background) holds the run and silences the sounds.
    void OnApplicationPause(bool pauseStatus) override;
    /// Losing focus holds the run; it stays held until the player resumes it.
    void OnApplicationFocus(bool hasFocus) override;

    /// Stores the state, then opens its screen, switches its camera and tells the music system.
    void SetGameState(GameState gameState);
    /// Begins the run (ignored during a run).
    void StartGame();
    /// Ends the run as failed (only during a run).
    void GameOver();
    /// Ends the run as won and banks it (only during a run); with `setState` also enters LevelComplete.
    void LevelComplete(bool setState);
    /// Holds the run (only during a run, once).
    void Pause();
    void Unpause();
    /// Fades out and loads the game scene anew. No advertising is shown for the placement.
    void RestartScene(const std::string& interstitialPlacement);

    /// The state most recently entered by any game manager of this process, by name ("" before the first).
    static std::string LastStateName();
    static const char* StateName(GameState state);

    static void Reflect(engine::Reflector<GameManager>& r);

private:
    engine::Sequence RestartSequence();

    static inline std::string lastStateName;
};
