// In a real window: boots the game with the OpenGL renderer and SDL input, and plays through its screens with
// synthesized mouse clicks (main menu, settings, a run with pause, game over, continue, a completed level and the
// next level), writing a screenshot of every screen to the temporary folder and checking where the screens'
// buttons are by what the clicks do. Skips when no window or GL context can be had.
#include <gtest/gtest.h>

#include <string>

#include "GameWindowFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Text.h"
#include "game/pawn/Player.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameUI.h"
#include "game/ui/GdprPopup.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MainMenuScreen.h"
#include "game/ui/PolePieceCounter.h"
#include "game/ui/PolePieceCounterController.h"
#include "game/ui/RewardedAdPanel.h"
#include "game/ui/ScreenFade.h"

namespace {

class GameScreensWindowTest : public GameWindowFixture {
protected:
    GameScreensWindowTest() : GameWindowFixture("skystilt_screen_") {}

    static GameScreenType Current() {
        const GameUI* ui = GameUI::instance.Get();
        const GameScreen* s = ui ? ui->CurrentGameScreen() : nullptr;
        return s ? s->type : static_cast<GameScreenType>(-1);
    }
    static bool Settled(GameScreenType type) {
        const ScreenFade* fade = ScreenFade::instance.Get();
        const GameUI* ui = GameUI::instance.Get();
        const GameScreen* s = ui ? ui->CurrentGameScreen() : nullptr;
        return fade && !fade->IsFading() && s && s->type == type && !s->IsToggling();
    }
    static GameManager* Gm() { return GameManager::instance.Get(); }
};

TEST_F(GameScreensWindowTest, PlaysThroughEveryScreenWithMouseClicks) {
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::MainMenu); }, 20.0f)) << LogDump();
    Shot("main_menu");
    Shot("main_menu_1080", 1080, 1920);

    Click(125, 125);  // the settings button
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::Settings); }, 2.0f));
    Shot("settings");
    const bool soundBefore = Save::settingsData.soundEnabled;
    Click(540, 960 - 20 - 535 + 80);  // the sound row
    EXPECT_NE(Save::settingsData.soundEnabled, soundBefore);
    Shot("settings_sound_toggled");
    Click(540, 960 - 20 + 615);  // back
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::MainMenu); }, 2.0f));

    Click(540, 1920 - 560);  // play
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::GamePlay); }, 2.0f));
    Frames(30);
    Shot("gameplay_hud");

    Click(115, 135);  // pause
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::Pause); }, 2.0f));
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    Shot("pause");
    Click(540, 960 - 40 + 270);  // resume
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::GamePlay); }, 2.0f));
    EXPECT_EQ(engine::Time::timeScale, 1.0f);

    // The run ends by itself when the runner falls; without a finished track it is ended here.
    if (!Until([] { return Gm() && Gm()->currentGameState == GameState::GameOver; }, 15.0f)) Gm()->GameOver();
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::GameOver); }, 3.0f));
    Frames(60);
    Shot("game_over");
    engine::Ref<GameManager> first = GameManager::instance;
    Click(540, 1920 - 560);  // try again
    ASSERT_TRUE(Until([&] { return !first && Settled(GameScreenType::MainMenu); }, 10.0f)) << LogDump();
    EXPECT_EQ(Save::gameData.currentLevel, 0);

    Click(540, 1920 - 560);  // play
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::GamePlay); }, 2.0f));
    // A level completes at its finisher; without a finished track the run is completed here.
    if (!Until([] { return Gm() && Gm()->currentGameState == GameState::LevelComplete; }, 1.0f))
        Gm()->LevelComplete(true);
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::LevelComplete); }, 3.0f));
    Frames(45);
    Shot("level_complete");
    engine::Ref<GameManager> second = GameManager::instance;
    Click(540, 1920 - 560);  // continue
    ASSERT_TRUE(Until([&] { return !second && Settled(GameScreenType::MainMenu); }, 10.0f)) << LogDump();
    EXPECT_EQ(Save::gameData.currentLevel, 1);
    Shot("next_level_menu");
}

// The menu's progression strip and ad button, the HUD's key counter and pole-piece labels, the stand-in ad, the
// consent popup and the longest translations, each on screen and in resized windows.
TEST_F(GameScreensWindowTest, ShowsTheMenuStripTheHudCountersAdConsentAndTranslations) {
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::MainMenu); }, 20.0f)) << LogDump();
    auto* menu = dynamic_cast<MainMenuScreen*>(GameUI::instance->CurrentGameScreen());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->progressionText);
    EXPECT_EQ(menu->progressionText->GetText(), "5 levels to the next world");
    Frames(70);  // the stand-in ad loads
    Shot("menu_strip");
    Shot("menu_strip_wide", 720, 960);
    Shot("menu_strip_tall", 540, 1170);

    Click(540, 1920 - 750);  // watch the ad
    ASSERT_TRUE(RewardedAdPanel::instance && RewardedAdPanel::instance->IsPlaying());
    Frames(60);
    Shot("rewarded_ad");
    ASSERT_TRUE(Until([] { return Save::gameData.gemCount == 25; }, 4.0f));
    Frames(100);
    EXPECT_FALSE(RewardedAdPanel::instance->IsPlaying());

    GdprPopup::ShowPopup();
    Frames(2);
    Shot("consent");
    Click(540, 960 + 90);  // accept
    EXPECT_EQ(engine::Preferences::GetInt("GDPRConsent", -1), 1);
    EXPECT_FALSE(GdprPopup::getInstance()->GetGameObject().ActiveSelf());

    Click(125, 125);  // settings
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::Settings); }, 2.0f));
    ASSERT_TRUE(Localization::LocalizationManager::Instance->SetLanguage("portuguese"));
    Frames(2);
    Shot("settings_portuguese");
    Click(540, 960 - 20 + 335 + 80);  // the language row: Portuguese is the last language, English follows
    EXPECT_EQ(Localization::LocalizationManager::ActiveLanguage(), "english");
    EXPECT_EQ(Save::settingsData.language, "english");
    Click(540, 960 - 20 + 615);  // back
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::MainMenu); }, 2.0f));

    Click(540, 1920 - 560);  // play
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::GamePlay); }, 2.0f));
    PolePieceCounterController* counters = PolePieceCounterController::instance.Get();
    ASSERT_NE(counters, nullptr);
    for (int i = 0; i < 3; ++i) {
        counters->StartCountSequence();
        Frames(6);
    }
    ASSERT_NE(counters->CurrentCounter(), nullptr);
    EXPECT_EQ(counters->CurrentCounter()->counter->GetText(), "+3");
    Shot("hud_counters");

    Click(115, 135);  // pause
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::Pause); }, 2.0f));
    for (const char* language : {"french", "portuguese", "spanish", "german"}) {
        ASSERT_TRUE(Localization::LocalizationManager::Instance->SetLanguage(language));
        Frames(2);
        Shot(std::string("pause_") + language);
    }
    Shot("pause_german_wide", 900, 960);
}

}  // namespace
