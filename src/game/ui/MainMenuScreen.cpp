#include "game/ui/MainMenuScreen.h"

#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/ui/GameUI.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/SkinsScreen.h"
#include "game/ui/UiText.h"

void MainMenuScreen::Open() {
    GameScreen::Open();
    UiText::SetLevelLabel(levelText.Get());
}

void MainMenuScreen::PlayButton() {
    GameManager* gm = GameManager::instance.Get();
    if (gm == nullptr || gm->currentGameState != GameState::MainMenu) return;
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
    if (gm == nullptr || skins == nullptr || gm->currentGameState != GameState::MainMenu) return;
    if (const ScreenFade* fade = ScreenFade::instance.Get(); fade != nullptr && fade->IsFading()) return;
    // The skins menus play their own open and close sounds.
    Close();
    skins->Open();
}

void MainMenuScreen::Reflect(engine::Reflector<MainMenuScreen>& r) {
    r.Base<GameScreen>();
    r.Field("levelText", &MainMenuScreen::levelText);
    r.Field("skinsScreen", &MainMenuScreen::skinsScreen);
    r.Method("PlayButton", &MainMenuScreen::PlayButton);
    r.Method("SettingsButton", &MainMenuScreen::SettingsButton);
    r.Method("SkinsButton", &MainMenuScreen::SkinsButton);
}

SKYSTILT_REGISTER_TYPE(MainMenuScreen)
