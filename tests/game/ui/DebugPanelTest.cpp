// The debug panel: keyboard shortcuts, pausing while open, fast-forward, the readouts and where it may open.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "UiTestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/levels/EnvironmentManager.h"
#include "game/sdk/Tribbon.h"

namespace {

using engine::KeyCode;

// Puts a debug panel into the full UI rig with a run already started. The panel's own object stays
// active and listens for keys, while opening and closing switch only the content child.
class DebugPanelTest : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        wasDebugBuild = engine::Application::isDebugBuild;
        engine::Application::isDebugBuild = true;
        rig = ui_test::BuildUiRig();
        panel = rig.ui->DebugPanel();
        content = engine::GameObject::Create("Content", &panel->GetGameObject());
        // The content and the timer label are attached before the first frame, so the panel never
        // runs a frame without them.
        panel->panel = content;
        panel->timerText = ui_test::AddLabel(&panel->GetGameObject(), "Timer");
        RunFrames(1);
        // Takes the cover away, so that a fade seen later can only come from a restart.
        rig.fade->SetFade(0.0f);
        rig.gameManager->StartGame();
        engine::Input::BeginFrame();
    }
    void TearDown() override {
        engine::Application::isDebugBuild = wasDebugBuild;
        FlowFixture::TearDown();
    }
    /// One frame with the key pressed (and Left Shift held with `shift`), then the key released.
    void Press(KeyCode key, bool shift = false) {
        engine::Input::BeginFrame();
        if (shift) engine::Input::FeedKey(KeyCode::LeftShift, true);
        engine::Input::FeedKey(key, true);
        RunFrames(1);
        engine::Input::FeedKey(key, false);
        if (shift) engine::Input::FeedKey(KeyCode::LeftShift, false);
        engine::Input::BeginFrame();
    }

    ui_test::UiRig rig;
    DebugPanel* panel = nullptr;
    engine::GameObject* content = nullptr;
    bool wasDebugBuild = true;
};

TEST_F(DebugPanelTest, ShortcutsRestartFastForwardAndPause) {
    // Fast-forward is a switch: the first press sets the scale to 3, the second one further down
    // sets it back to 1.
    Press(KeyCode::F);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 3.0f);
    EXPECT_TRUE(panel->fastForwardEnabled);

    // Opening the panel pauses; closing it brings back the fast-forward scale.
    Press(KeyCode::T);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_TRUE(content->ActiveSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    Press(KeyCode::T);
    EXPECT_FALSE(content->ActiveSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 3.0f);
    Press(KeyCode::F);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);

    // A shortcut closes the open panel first (restoring the time scale), then acts: R restarts the scene.
    Press(KeyCode::T);
    ASSERT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    Press(KeyCode::R);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(rig.fade->IsFading()) << "the restart fades the cover up";
}

TEST_F(DebugPanelTest, LevelShortcutsMoveTheSavedLevel) {
    auto* environments = engine::GameObject::Create("Environments")->AddComponent<EnvironmentManager>();
    struct Case {
        const char* what;
        KeyCode key;
        bool shift;
        int gap;
        int before;
        int after;
    };
    // Next environment moves to the next multiple of the gap above the current level. With gap 5,
    // level 7 goes to 10, and level 10, already a multiple, goes on to 15. A gap of 0 or below
    // leaves the level alone, and the previous level stops at 0.
    const Case cases[] = {
        {"next level", KeyCode::S, false, 5, 3, 4},
        {"previous level", KeyCode::A, false, 5, 3, 2},
        {"previous level at 0", KeyCode::A, false, 5, 0, 0},
        {"next environment from 7", KeyCode::S, true, 5, 7, 10},
        {"next environment from 10", KeyCode::S, true, 5, 10, 15},
        {"next environment without a gap", KeyCode::S, true, 0, 7, 7},
        {"next environment, gap -1", KeyCode::S, true, -1, 7, 7},
        {"reset all", KeyCode::R, true, 5, 9, 0},
    };
    for (const Case& c : cases) {
        // Every row sets its own gap, level and gems, because the press before may have changed
        // them.
        environments->environmentGap = c.gap;
        Save::gameData.currentLevel = c.before;
        Save::gameData.gemCount = 40;
        Press(c.key, c.shift);
        EXPECT_EQ(Save::gameData.currentLevel, c.after) << c.what;
        // R appears in the table only together with Shift, the full reset. The level shortcuts
        // must leave the gems at 40.
        EXPECT_EQ(Save::gameData.gemCount, c.key == KeyCode::R ? 0 : 40) << c.what;
    }
}

TEST_F(DebugPanelTest, PanelAndShortcutsWorkOnlyWhereTheToolsAreOn) {
    // Both switches are off here. The second half turns on the remote one alone, which is enough
    // to enable the tools in a shipped build.
    engine::Application::isDebugBuild = false;
    Tribbon::remoteConfig.enableDebugMenu = 0;
    panel->TogglePanel();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_FALSE(content->ActiveSelf());
    // A refused toggle must not pause the game either.
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
    Save::gameData.currentLevel = 2;
    Save::gameData.gemCount = 40;
    Press(KeyCode::S);
    Press(KeyCode::R, true);
    EXPECT_EQ(Save::gameData.currentLevel, 2) << "a shipped build ignores the shortcuts";
    EXPECT_EQ(Save::gameData.gemCount, 40) << "Shift+R must not wipe a player's progress";

    Tribbon::remoteConfig.enableDebugMenu = 1;
    Press(KeyCode::S);
    EXPECT_EQ(Save::gameData.currentLevel, 3);
    panel->TogglePanel();
    EXPECT_TRUE(panel->IsShown());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
}

TEST_F(DebugPanelTest, TimerShowsSecondsAndMillisecondsOfTheRun) {
    // The run started in SetUp; the timer counts game time from then.
    ASSERT_GT(panel->timerStartTime, 0.0f);
    RunFrames(90);
    const double elapsed = engine::Time::time - panel->timerStartTime;
    const std::string shown = panel->timerText->GetText();
    // Requires exactly three decimals. It also has to pass before std::stod, which throws on text
    // that is not a number.
    ASSERT_TRUE(std::regex_match(shown, std::regex(R"(\d+\.\d{3})"))) << shown;
    // The tolerance is a little more than one frame of 1/60 s, so the text may lag by a frame.
    EXPECT_NEAR(std::stod(shown), elapsed, 0.02) << shown;
}

}  // namespace
