/*
 * Takes the player back to the main menu with its close feedback and switches the debug panel,
 * looking up the shared GameUI afresh on each tap.
 */
#include "game/ui/SettingsScreen.h"

#include "game/audio/MusicSystem.h"
#include "game/ui/DebugPanel.h"
#include "game/ui/GameUI.h"

void SettingsScreen::BackButton() {
    GameUI* ui = GameUI::instance.Get();
    if (ui == nullptr) return;
    ui->ClickFeedback(GameUI::ButtonSound::ButtonType::Close);
    // The music system is optional: without it the screen still changes, only without this sound.
    if (MusicSystem* music = MusicSystem::instance.Get()) music->ScreenChangeSound(MusicSystem::MENU_SOUND_BACK);
    ui->OpenScreen(GameScreenType::MainMenu);
}

void SettingsScreen::ToggleDebugPanel() {
    if (GameUI* ui = GameUI::instance.Get())
        if (::DebugPanel* panel = ui->DebugPanel()) panel->TogglePanel();
}

void SettingsScreen::Reflect(engine::Reflector<SettingsScreen>& r) {
    r.Base<GameScreen>();
    r.Method("BackButton", &SettingsScreen::BackButton);
    r.Method("ToggleDebugPanel", &SettingsScreen::ToggleDebugPanel);
}

SKYSTILT_REGISTER_TYPE(SettingsScreen)
