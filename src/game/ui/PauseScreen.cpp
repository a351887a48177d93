/*
 * Freezes game time while the pause screen is up and passes its button taps on to the game's
 * singletons. Open saves engine::Time::timeScale before zeroing it, and ResumeButton writes that
 * value back before it tells GameManager to unpause. Each singleton is looked up at the moment of
 * the tap and skipped when absent, so a missing UI or music system does not stop the button's main
 * action.
 */
#include "game/ui/PauseScreen.h"

#include "engine/core/Time.h"
#include "game/audio/MusicSystem.h"
#include "game/flow/GameManager.h"
#include "game/ui/DebugPanel.h"
#include "game/ui/GameUI.h"

void PauseScreen::Open() {
    // Must be read before the next line zeroes it: a game running at 0.5 then resumes at 0.5
    // instead of staying frozen.
    prevTimeScale = engine::Time::timeScale;
    engine::Time::timeScale = 0.0f;
    GameScreen::Open();
}

void PauseScreen::ResumeButton() {
    if (GameUI* ui = GameUI::instance.Get()) ui->ClickFeedback(GameUI::ButtonSound::ButtonType::Close);
    if (MusicSystem* music = MusicSystem::instance.Get()) music->ScreenChangeSound(MusicSystem::MENU_SOUND_BACK);
    engine::Time::timeScale = prevTimeScale;
    if (GameManager* gm = GameManager::instance.Get()) gm->Unpause();
}

void PauseScreen::RestartButton() {
    if (GameUI* ui = GameUI::instance.Get()) ui->ClickFeedback(GameUI::ButtonSound::ButtonType::Claim);
    if (MusicSystem* music = MusicSystem::instance.Get()) music->ScreenChangeSound(MusicSystem::MENU_SOUND_BACK);
    if (GameManager* gm = GameManager::instance.Get()) gm->RestartScene("");
}

void PauseScreen::ToggleDebugPanel() {
    if (GameUI* ui = GameUI::instance.Get())
        if (::DebugPanel* panel = ui->DebugPanel()) panel->TogglePanel();
}

void PauseScreen::Reflect(engine::Reflector<PauseScreen>& r) {
    r.Base<GameScreen>();
    r.Method("ResumeButton", &PauseScreen::ResumeButton);
    r.Method("RestartButton", &PauseScreen::RestartButton);
    r.Method("ToggleDebugPanel", &PauseScreen::ToggleDebugPanel);
}

SKYSTILT_REGISTER_TYPE(PauseScreen)
