/*
 * Refreshes the main menu's labels and level strip each time it opens, and turns its buttons into
 * a run start, the settings screen or the skins screen. Play and skins check the game state and
 * the screen fade first, while settings needs only the UI root. References are looked up on use,
 * and a missing one skips its step.
 */
#include "game/ui/MainMenuScreen.h"

#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/levels/Progression.h"
#include "game/ui/GameUI.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/SkinsScreen.h"
#include "game/ui/UiText.h"

void MainMenuScreen::Open() {
    GameScreen::Open();
    UiText::SetLevelLabel(levelText.Get());
    if (::Progression* strip = progression.Get()) strip->GenerateProgression();
    // The count goes in as text for {0}, and the English pattern stands in when the key has no
    // entry.
    if (engine::Text* label = progressionText.Get())
        label->SetText(
            Localization::LocalizationManager::GetOr("levels_to_next_world", "{0} [0;1=level;levels] to the next world",
                                                     {std::to_string(::Progression::LevelsToNextEnvironment())}));
}

void MainMenuScreen::PlayButton() {
    GameManager* gm = GameManager::instance.Get();
    if (gm == nullptr || gm->currentGameState != GameState::MainMenu) return;
    // Having no fade object counts as not fading, so the button still works without one.
    if (const ScreenFade* fade = ScreenFade::instance.Get(); fade != nullptr && fade->IsFading()) return;
    gm->StartGame();
}

void MainMenuScreen::SettingsButton() {
    GameUI* ui = GameUI::instance.Get();
    if (ui == nullptr) return;
    ui->ClickFeedback(GameUI::ButtonSound::ButtonType::Open);
    ui->OpenScreen(GameScreenType::Settings);
}

void MainMenuScreen::SkinsButton() {
    GameManager* gm = GameManager::instance.Get();
    SkinsScreen* skins = skinsScreen.Get();
    // Every check comes before Close, so a refused press cannot leave the player with neither
    // screen open.
    if (gm == nullptr || skins == nullptr || gm->currentGameState != GameState::MainMenu) return;
    if (const ScreenFade* fade = ScreenFade::instance.Get(); fade != nullptr && fade->IsFading()) return;
    // The skins menus play their own open and close sounds.
    Close();
    skins->Open();
}

void MainMenuScreen::Reflect(engine::Reflector<MainMenuScreen>& r) {
    r.Base<GameScreen>();
    r.Field("levelText", &MainMenuScreen::levelText);
    r.Field("progression", &MainMenuScreen::progression);
    r.Field("progressionText", &MainMenuScreen::progressionText);
    r.Field("skinsScreen", &MainMenuScreen::skinsScreen);
    r.Method("PlayButton", &MainMenuScreen::PlayButton);
    r.Method("SettingsButton", &MainMenuScreen::SettingsButton);
    r.Method("SkinsButton", &MainMenuScreen::SkinsButton);
}

SKYSTILT_REGISTER_TYPE(MainMenuScreen)
