/*
 * Restarts the scene with this screen's placement name after a click feedback; when UseContinue
 * returns false, neither happens.
 */
#include "game/ui/GameOverScreen.h"

#include "game/flow/GameManager.h"
#include "game/ui/GameUI.h"

void GameOverScreen::ContinueButton() {
    if (!UseContinue()) return;
    if (GameUI* ui = GameUI::instance.Get()) ui->ClickFeedback();
    // The feedback comes first, before the restart can replace the scene.
    if (GameManager* gm = GameManager::instance.Get()) gm->RestartScene(CONTINUE_PLACEMENT);
}

void GameOverScreen::Reflect(engine::Reflector<GameOverScreen>& r) {
    r.Base<RunEndScreen>();
    r.Method("ContinueButton", &GameOverScreen::ContinueButton);
}

SKYSTILT_REGISTER_TYPE(GameOverScreen)
