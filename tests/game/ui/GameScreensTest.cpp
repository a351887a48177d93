/*
 * Drives the menu, run, pause, settings and end screens through their button methods and checks
 * what the player would see or feel. The UI rig supplies the screens, labels, icons, fade cover
 * and game manager. Level and settings come from the shared save data, which the tests change
 * directly. Clicks are counted through the vibrations the native bridge records, and saved
 * settings are read back from the file on disk.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "engine/core/Time.h"
#include "engine/platform/FileIo.h"
#include "game/ui/MainMenuScreen.h"
#include "game/ui/UiText.h"

namespace {

class GameScreensTest : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        engine::NativeBridge::SetProfile({33, true});
        rig = ui_test::BuildUiRig();
        RunFrames(1);
    }
    // Reads the file rather than the settings in memory, so a switch that forgets to save is
    // noticed. A missing file gives a null value and broken JSON a discarded one instead of an
    // exception; neither equals true or false, so the comparison fails.
    engine::Json SavedSettings() const {
        auto text = engine::FileIo::ReadText(DataPath() / "Settings.json");
        return text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
    }
    // Counts since the last ClearRecordedVibrations, which is why the tests clear right before the
    // action they measure.
    static std::size_t Ticks() { return engine::NativeBridge::RecordedVibrations().size(); }

    ui_test::UiRig rig;
};

// Levels are counted from 1 on screen; the HUD shows plain numbers.
TEST_F(GameScreensTest, LabelsShowTheLevelCountedFromOne) {
    struct Case {
        int currentLevel;
        const char* label;
        const char* current;
        const char* next;
    };
    // The saved level starts at 0 and the screens add one: 8 is shown as level 9, with 10 as the
    // next.
    const Case cases[] = {{0, "Level 1", "1", "2"}, {8, "Level 9", "9", "10"}};
    for (const Case& c : cases) {
        Save::gameData.currentLevel = c.currentLevel;
        for (GameScreen* s : {static_cast<GameScreen*>(rig.mainMenu), static_cast<GameScreen*>(rig.inGame),
                              static_cast<GameScreen*>(rig.gameOver), static_cast<GameScreen*>(rig.levelComplete)}) {
            // The labels are filled when a screen opens. Closing first makes sure that each Open
            // picks up the level of this row, even on a screen that was already open.
            s->Close();
            s->Open();
        }
        EXPECT_EQ(rig.mainMenuLevel->GetText(), c.label);
        EXPECT_EQ(rig.gameOverLevel->GetText(), c.label);
        EXPECT_EQ(rig.levelCompleteLevel->GetText(), c.label);
        EXPECT_EQ(rig.inGame->currentLevelText->GetText(), c.current);
        EXPECT_EQ(rig.inGame->nextlevelText->GetText(), c.next);
    }
}

TEST_F(GameScreensTest, PlayIsRefusedWhileTheCoverIsUpOrFading) {
    rig.mainMenu->PlayButton();
    EXPECT_EQ(rig.gameManager->currentGameState, GameState::MainMenu) << "cover up since the scene loaded";
    rig.fade->FadeIntoGame();
    // Ten frames are about 0.17 s, which is still inside the fade. The 30 after that bring it to
    // its end, and the ASSERT confirms this before the last try.
    RunFrames(10);
    rig.mainMenu->PlayButton();
    EXPECT_EQ(rig.gameManager->currentGameState, GameState::MainMenu) << "cover still fading";
    RunFrames(30);
    ASSERT_FALSE(rig.fade->IsFading());
    rig.mainMenu->PlayButton();
    EXPECT_EQ(rig.gameManager->currentGameState, GameState::Gameplay);
    EXPECT_EQ(rig.ui->CurrentGameScreen(), rig.inGame);
}

// A second tap before the scene reloads does nothing: one click, one restart, and the level advances once.
TEST_F(GameScreensTest, ContinueButtonsActOncePerOpening) {
    struct Case {
        GameScreenType type;
        RunEndScreen* screen;
        int levelAfter;
    };
    // Both rows start at level 3. Game over repeats it, level complete moves on to 4; if the
    // second tap counted, that would be 5.
    const Case cases[] = {{GameScreenType::GameOver, rig.gameOver, 3},
                          {GameScreenType::LevelComplete, rig.levelComplete, 4}};
    for (const Case& c : cases) {
        Save::gameData.currentLevel = 3;
        Vibration::enabled = true;
        // The restart in the row before left the cover fading up, so it is cleared for each row.
        rig.fade->SetFade(0.0f);
        rig.ui->OpenScreen(c.type);
        // Cleared after the screen opens, so that only the button's own ticks are counted. Two
        // taps must give one.
        engine::NativeBridge::ClearRecordedVibrations();
        c.screen->ContinueButton();
        c.screen->ContinueButton();
        EXPECT_EQ(Ticks(), 1u) << static_cast<int>(c.type);
        EXPECT_EQ(Save::gameData.currentLevel, c.levelAfter);
        EXPECT_TRUE(rig.fade->IsFading()) << "the restart fades the cover up";
        EXPECT_FALSE(c.screen->ButtonsInteractable());
        // Opening the screen again arms the button again.
        rig.ui->OpenScreen(GameScreenType::MainMenu);
        rig.ui->OpenScreen(c.type);
        EXPECT_TRUE(c.screen->ButtonsInteractable());
    }
}

// The vibration switch ticks after the change, so the tap is felt only when vibration was just switched on; the
// sound and music switches click first. Every switch is saved at once and shown by its icon.
TEST_F(GameScreensTest, SwitchesSaveAtOnceAndTickInTheirOrder) {
    rig.ui->OpenScreen(GameScreenType::Settings);
    struct Case {
        const char* what;
        void (*toggle)(SettingsContent&);
        const char* saveKey;
        engine::Image* icon;
        bool after;
        std::size_t ticks;
    };
    // Saved defaults: sound on, music on, vibration off (the vibration service mirrors it).
    const Case cases[] = {
        {"vibration on", [](SettingsContent& s) { s.ToggleVibration(); }, "vibrationsEnabled", rig.vibrationIcon, true,
         1},
        {"vibration off", [](SettingsContent& s) { s.ToggleVibration(); }, "vibrationsEnabled", rig.vibrationIcon,
         false, 0},
        {"sound off", [](SettingsContent& s) { s.ToggleSound(); }, "soundEnabled", rig.soundIcon, false, 0},
        {"sound on", [](SettingsContent& s) { s.ToggleSound(); }, "soundEnabled", rig.soundIcon, true, 0},
        {"music off", [](SettingsContent& s) { s.ToggleMusic(); }, "musicEnabled", rig.musicIcon, false, 0},
    };
    // Guards the starting point, because the first row would otherwise switch vibration off.
    ASSERT_FALSE(Vibration::enabled);
    for (const Case& c : cases) {
        engine::NativeBridge::ClearRecordedVibrations();
        c.toggle(*rig.settingsContent);
        EXPECT_EQ(Ticks(), c.ticks) << c.what;
        EXPECT_EQ(SavedSettings()[c.saveKey], c.after) << c.what;
        EXPECT_EQ(c.icon->GetGameObject().ActiveSelf(), c.after) << c.what;
    }
    EXPECT_FALSE(Vibration::enabled);
}

TEST_F(GameScreensTest, IconsFollowTheSavedSettingsWhenTheBlockIsShown) {
    // Written past the toggle methods, so the icons can only be right if they are read from the
    // settings when the screen opens.
    Save::settingsData.soundEnabled = false;
    Save::settingsData.musicEnabled = true;
    Save::settingsData.vibrationsEnabled = true;
    rig.ui->OpenScreen(GameScreenType::Settings);
    EXPECT_FALSE(rig.soundIcon->GetGameObject().ActiveSelf());
    EXPECT_TRUE(rig.musicIcon->GetGameObject().ActiveSelf());
    EXPECT_TRUE(rig.vibrationIcon->GetGameObject().ActiveSelf());
}

TEST_F(GameScreensTest, SettingsBackAndResumeReturnToTheScreenBefore) {
    rig.mainMenu->SettingsButton();
    EXPECT_EQ(rig.ui->CurrentGameScreen(), rig.settings);
    rig.settings->BackButton();
    EXPECT_EQ(rig.ui->CurrentGameScreen(), rig.mainMenu);
    rig.mainMenu->SettingsButton();
    // Resume in the shared settings block goes back a screen as well. Opened from the main menu,
    // it must not start a run.
    rig.settingsContent->ResumeButton();
    EXPECT_EQ(rig.ui->CurrentGameScreen(), rig.mainMenu);
}

TEST_F(GameScreensTest, PauseHoldsTheGameAndResumeReturnsToTheRun) {
    rig.fade->SetFade(0.0f);
    rig.gameManager->StartGame();
    rig.inGame->PauseButton();
    EXPECT_EQ(rig.ui->CurrentGameScreen(), rig.pause);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    // The game is already stopped when the pause screen opens, so the value it notes is 0. The
    // scale of 1 after resuming therefore does not come from this field.
    EXPECT_FLOAT_EQ(rig.pause->prevTimeScale, 0.0f);
    // 15 frames are 0.25 s of real time, longer than the 0.2 s fade. Game time stands still
    // meanwhile.
    RunFrames(15);
    EXPECT_FLOAT_EQ(rig.Alpha(rig.pause), 1.0f) << "the pause screen fades in while paused";
    rig.pause->ResumeButton();
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(rig.gameManager->paused);
    EXPECT_EQ(rig.ui->CurrentGameScreen(), rig.inGame);
}

TEST_F(GameScreensTest, ProgressBarFillsWithTheRunProgress) {
    rig.inGame->UpdateProgressBar(0.4f);
    EXPECT_FLOAT_EQ(rig.inGame->progressBarFill->fillAmount, 0.4f);
}

}  // namespace
