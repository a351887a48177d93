#pragma once
#include <cstdint>

/// The state of one run of one level. The numbers match GameScreenType and GameCameraType.
enum class GameState : int32_t {
    MainMenu = 0,
    Gameplay = 1,
    GameOver = 2,
    LevelComplete = 3,
};
