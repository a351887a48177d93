/*
 * Builds the level label from the saved zero-based level, so a stored 0 reads as 1, with "Level
 * {0}" as the fallback text.
 */
#include "game/ui/UiText.h"

#include "engine/ui/Text.h"
#include "game/flow/Save.h"
#include "game/ui/LocalizationManager.h"

int UiText::CurrentLevelNumber() { return Save::gameData.currentLevel + 1; }

void UiText::SetLevelLabel(engine::Text* label) {
    if (label != nullptr) label->SetText(LevelLabel(CurrentLevelNumber()));
}

std::string UiText::LevelLabel(int levelNumber) {
    return Localization::LocalizationManager::GetOr("level_label", "Level {0}", {std::to_string(levelNumber)});
}
