#pragma once
#include <cstdint>

/// The full-screen panels of the UI. The numbers match GameState and GameCameraType, so a game state
/// selects the screen of the same number.
enum class GameScreenType : int32_t {
    MainMenu = 0,
    GamePlay = 1,
    GameOver = 2,
    LevelComplete = 3,
    Settings = 4,
    Pause = 5,
};
