#pragma once
// Label texts shared by the screens.
#include <string>

namespace engine {
class Text;
}

class UiText {
public:
    /// The saved level as the player counts it (from 1).
    static int CurrentLevelNumber();
    /// "Level N" with the 1-based current level; nothing without a label.
    static void SetLevelLabel(engine::Text* label);
    /// The localized "Level {0}" filled with `levelNumber`.
    static std::string LevelLabel(int levelNumber);
};
