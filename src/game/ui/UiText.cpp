#include "game/ui/UiText.h"

#include <fmt/format.h>

#include "engine/ui/Text.h"
#include "game/flow/Save.h"

int UiText::CurrentLevelNumber() { return Save::gameData.currentLevel + 1; }

void UiText::SetLevelLabel(engine::Text* label) {
    if (label != nullptr) label->SetText(LevelLabel(CurrentLevelNumber()));
}

std::string UiText::LevelLabel(int levelNumber) { return fmt::format("Level {0}", levelNumber); }
