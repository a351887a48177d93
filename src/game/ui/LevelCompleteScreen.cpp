#include "game/ui/LevelCompleteScreen.h"

#include "game/flow/GameManager.h"
#include "game/flow/Save.h"
#include "game/ui/GameUI.h"

void LevelCompleteScreen::ContinueButton() {
    if (!UseContinue()) return;
    if (GameUI* ui = GameUI::instance.Get()) ui->ClickFeedback();
    Save::gameData.AdvanceLevel();
    if (GameManager* gm = GameManager::instance.Get()) gm->RestartScene(CONTINUE_PLACEMENT);
}

void LevelCompleteScreen::Reflect(engine::Reflector<LevelCompleteScreen>& r) {
    r.Base<RunEndScreen>();
    r.Method("ContinueButton", &LevelCompleteScreen::ContinueButton);
}

SKYSTILT_REGISTER_TYPE(LevelCompleteScreen)
