#pragma once
#include <cstdint>

/// The camera views of the game; the numbers match GameState and GameScreenType.
enum class GameCameraType : int32_t {
    MainMenu = 0,
    InGame = 1,
    GameOver = 2,
    LevelComplete = 3,
};
