/*
 * Fills the run's HUD: level numbers are written when the screen opens, while the progress bar
 * changes whenever a caller reports progress.
 */
#include "game/ui/InGameScreen.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/ui/GameUI.h"
#include "game/ui/UiText.h"

void InGameScreen::Open() {
    GameScreen::Open();
    // Read once per opening, so a level change shows at the next Open. Level 7 gives the texts 7
    // and 8.
    const int level = UiText::CurrentLevelNumber();
    if (engine::Text* t = currentLevelText.Get()) t->SetText(std::to_string(level));
    if (engine::Text* t = nextlevelText.Get()) t->SetText(std::to_string(level + 1));
}

void InGameScreen::PauseButton() {
    // Feedback comes before the pause request. Escape in GameUI reaches the same Pause without any
    // click.
    if (GameUI* ui = GameUI::instance.Get()) ui->ClickFeedback(GameUI::ButtonSound::ButtonType::Open);
    if (GameManager* gm = GameManager::instance.Get()) gm->Pause();
}

void InGameScreen::UpdateProgressBar(float progress) {
    // The value is stored as given, without limiting it here; 0.5 fills half the bar.
    if (engine::Image* fill = progressBarFill.Get()) fill->fillAmount = progress;
}

void InGameScreen::Reflect(engine::Reflector<InGameScreen>& r) {
    r.Base<GameScreen>();
    r.Field("progressBarFill", &InGameScreen::progressBarFill);
    r.Field("currentLevelText", &InGameScreen::currentLevelText);
    r.Field("nextlevelText", &InGameScreen::nextlevelText);
    r.Method("PauseButton", &InGameScreen::PauseButton);
    r.Method("UpdateProgressBar", &InGameScreen::UpdateProgressBar);
}

SKYSTILT_REGISTER_TYPE(InGameScreen)
