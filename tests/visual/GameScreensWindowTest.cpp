// In a real window: boots the game with the OpenGL renderer and SDL input, and plays through its screens with
// synthesized mouse clicks (main menu, settings, a run with pause, game over, continue, a completed level and the
// next level), writing a screenshot of every screen to the temporary folder and checking where the screens'
// buttons are by what the clicks do. Skips when no window or GL context can be had.
#include <gtest/gtest.h>

#include <string>

#include "GameWindowFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/pawn/Player.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameUI.h"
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
    Click(540, 960 - 40 - 410 + 75);  // the sound row
    EXPECT_NE(Save::settingsData.soundEnabled, soundBefore);
    Shot("settings_sound_toggled");
    Click(540, 960 - 40 + 520);  // back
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

}  // namespace
