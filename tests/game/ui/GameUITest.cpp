/*
 * Tests how the UI switches between screens: one is current, one is remembered as previous, and
 * each change fades the old screen out while the new one fades in over 0.2 s of real time. Alpha
 * values are compared both during and after the fades, so the frame counts are part of what is
 * tested. The remaining tests cover click feedback, the Escape key and the tilt of background
 * elements, using fed input and a simulated gyro.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/ui/GameUI.h"
#include "game/util/Curves.h"

namespace {

class GameUITest : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        rig = ui_test::BuildUiRig();
        RunFrames(1);  // the game manager opens the main menu
    }
    // The gyro state is process-wide, so it is reset here or it would tilt the elements in later
    // tests.
    void TearDown() override {
        engine::Input::gyro = {};
        engine::Input::SetGyroSupported(false);
        FlowFixture::TearDown();
    }
    /// Frames until every fade has surely finished (0.2 s plus a margin).
    void SettleToggles() { RunFrames(20); }
    // The alpha expected right after opening, one step into the fade. At 60 frames per second that
    // step is (1/60) / 0.2, about 0.083 of the way, bent by the ease-out curve and then applied
    // between the starting alpha and 1.
    static float FirstStepAlpha(float from) {
        const float k = Kelvaro::Math::Curves::easeOut.Evaluate(engine::Time::unscaledDeltaTime / 0.2f);
        return engine::Mathf::Lerp(from, 1.0f, k);
    }

    ui_test::UiRig rig;
};

TEST_F(GameUITest, CollectsEveryScreenInactiveAndCachesTheInGameScreen) {
    EXPECT_EQ(rig.ui->Screens().size(), 6u);
    EXPECT_EQ(rig.ui->GetInGameScreen(), rig.inGame);
    EXPECT_EQ(GameUI::instance.Get(), rig.ui);
    // Only the main menu was opened; every other screen stays switched off.
    for (GameScreen* s : {static_cast<GameScreen*>(rig.inGame), static_cast<GameScreen*>(rig.gameOver),
                          static_cast<GameScreen*>(rig.settings), static_cast<GameScreen*>(rig.pause)}) {
        EXPECT_FALSE(s->GetGameObject().ActiveSelf()) << s->GetGameObject().GetName();
        EXPECT_FALSE(s->IsOpen());
    }
    EXPECT_TRUE(rig.mainMenu->IsOpen());
}

TEST_F(GameUITest, OpeningTheCurrentScreenChangesNothing) {
    rig.ui->OpenScreen(GameScreenType::Settings);
    // The first fade has to be over, otherwise IsToggling could not tell a restarted fade from the
    // old one.
    SettleToggles();
    ASSERT_EQ(rig.ui->PreviousGameScreen(), rig.mainMenu);
    rig.ui->OpenScreen(GameScreenType::Settings);
    EXPECT_FALSE(rig.settings->IsToggling()) << "no fade restarts";
    EXPECT_FLOAT_EQ(rig.Alpha(rig.settings), 1.0f);
    // If the second call were treated as a change, settings would become its own previous screen
    // and the way back to the menu would be lost.
    EXPECT_EQ(rig.ui->PreviousGameScreen(), rig.mainMenu) << "the previous screen is kept";
    EXPECT_EQ(rig.ui->CurrentGameScreen(), rig.settings);
}

TEST_F(GameUITest, OpenPreviousScreenReturnsFromSettingsToTheMainMenu) {
    rig.ui->OpenScreen(GameScreenType::Settings);
    // After 3 frames the main menu is still fading out, so going back has to turn both fades round
    // halfway.
    RunFrames(3);
    rig.ui->OpenPreviousScreen();
    EXPECT_EQ(rig.ui->CurrentGameScreen(), rig.mainMenu);
    SettleToggles();
    EXPECT_TRUE(rig.mainMenu->GetGameObject().ActiveSelf());
    EXPECT_FALSE(rig.settings->GetGameObject().ActiveSelf());
}

// A screen fading out is re-opened from the alpha it has reached; a switched-off screen opens from 0.
TEST_F(GameUITest, ReopeningStartsTheFadeFromTheCurrentAlpha) {
    SettleToggles();
    rig.ui->OpenScreen(GameScreenType::Settings);
    RunFrames(4);
    // Taken just before the menu is opened again, as the alpha from which its new fade has to
    // start. The ASSERTs make sure it lies strictly between the two ends, where a jump to 0 or 1
    // would show.
    const float midFade = rig.Alpha(rig.mainMenu);
    ASSERT_GT(midFade, 0.0f);
    ASSERT_LT(midFade, 1.0f);
    ASSERT_TRUE(rig.mainMenu->GetGameObject().ActiveSelf());

    struct Case {
        const char* what;
        GameScreenType type;
        GameScreen* screen;
        float from;
    };
    const Case cases[] = {{"screen fading out", GameScreenType::MainMenu, rig.mainMenu, midFade},
                          {"inactive screen", GameScreenType::GameOver, rig.gameOver, 0.0f}};
    for (const Case& c : cases) {
        rig.ui->OpenScreen(c.type);
        // Checked without running a frame, because opening a screen already takes the first fade
        // step.
        EXPECT_NEAR(rig.Alpha(c.screen), FirstStepAlpha(c.from), 1e-4f) << c.what;
        EXPECT_TRUE(c.screen->IsToggling()) << c.what;
        RunFrames(1);
    }
}

TEST_F(GameUITest, ScreensFadeOverRealTimeWhilePaused) {
    SettleToggles();
    engine::Time::timeScale = 0.0f;
    rig.ui->OpenScreen(GameScreenType::Pause);
    RunFrames(5);  // 0.1 s in
    EXPECT_GT(rig.Alpha(rig.pause), 0.0f);
    EXPECT_LT(rig.Alpha(rig.pause), 1.0f);
    EXPECT_TRUE(rig.pause->IsToggling());
    RunFrames(7);  // 0.2 s in
    EXPECT_FLOAT_EQ(rig.Alpha(rig.pause), 1.0f);
    // The alpha reaches 1 first; the toggling flag drops and the closed screen switches off by the
    // following frame.
    RunFrames(1);
    EXPECT_FALSE(rig.pause->IsToggling());
    EXPECT_FALSE(rig.mainMenu->GetGameObject().ActiveSelf()) << "the closed screen switches off at the end";
    EXPECT_FLOAT_EQ(rig.Alpha(rig.mainMenu), 0.0f);
}

TEST_F(GameUITest, AnUnknownScreenTypeClosesEveryScreenAndKeepsTheCurrentOne) {
    // 42 matches no screen, so everything closes and nothing opens. The main menu stays current
    // although it is closed, so being current does not imply being open.
    rig.ui->OpenScreen(static_cast<GameScreenType>(42));
    EXPECT_EQ(rig.ui->CurrentGameScreen(), rig.mainMenu);
    EXPECT_FALSE(rig.mainMenu->IsOpen());
    SettleToggles();
    EXPECT_FALSE(rig.mainMenu->GetGameObject().ActiveSelf());
}

TEST_F(GameUITest, ClickFeedbackWithoutSoundStillTicks) {
    engine::NativeBridge::SetProfile({33, true});
    Vibration::enabled = true;
    engine::NativeBridge::ClearRecordedVibrations();
    rig.ui->ClickFeedback();
    rig.ui->ClickFeedback(GameUI::ButtonSound::ButtonType::Close);
    rig.ui->TypedClickFeedback(9);
    // Plain, typed without a clip (plain click fallback, then the tick) and unknown type (tick only).
    EXPECT_EQ(engine::NativeBridge::RecordedVibrations().size(), 4u);
}

TEST_F(GameUITest, EscapePausesOnlyDuringARun) {
    engine::Input::FeedKey(engine::KeyCode::Escape, true);
    RunFrames(1);
    EXPECT_FALSE(rig.gameManager->paused) << "the main menu ignores Escape";
    // Escape must be released and a frame run, or the second press would be the same held key and
    // not a new one.
    engine::Input::FeedKey(engine::KeyCode::Escape, false);
    RunFrames(1);
    rig.gameManager->StartGame();
    engine::Input::FeedKey(engine::KeyCode::Escape, true);
    RunFrames(1);
    EXPECT_TRUE(rig.gameManager->paused);
    EXPECT_EQ(rig.ui->CurrentGameScreen(), rig.pause);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
}

TEST_F(GameUITest, ParallaxTiltStaysWithinTenDegreesWithoutRoll) {
    engine::Input::SetGyroSupported(true);
    // Hangs below the main menu, the screen that is open after SetUp, so its elements are being
    // updated.
    engine::GameObject* element = engine::GameObject::Create("Deco", &rig.mainMenu->GetGameObject());
    rig.mainMenu->paralaxElements.push_back(&element->GetTransform());
    struct Case {
        engine::Vector3 rate;
    };
    // One moderate rate with a strong roll about z, then rates far beyond the limit in both
    // directions. The roll must leave no trace in q.z.
    const Case cases[] = {{{0.5f, -0.3f, 2.0f}}, {{40.0f, 0.0f, 0.0f}}, {{-40.0f, 55.0f, 9.0f}}};
    // The clamp bounds the rotation about each axis (its quaternion part x / w = tan(angle / 2)) and leaves
    // no part about z.
    const auto axisAngle = [](float part, float w) {
        // At the limit of 10 degrees the ratio is tan(5 degrees), about 0.087. The absolute value
        // makes the check the same for both directions.
        return 2.0f * std::atan(std::fabs(part / w)) * engine::Mathf::RAD2DEG;
    };
    for (const Case& c : cases) {
        engine::Input::gyro.rotationRateUnbiased = c.rate;
        RunFrames(120);
        const engine::Quaternion q = element->GetTransform().GetLocalRotation();
        EXPECT_LE(axisAngle(q.x, q.w), 10.001f) << c.rate.x;
        EXPECT_LE(axisAngle(q.y, q.w), 10.001f) << c.rate.y;
        EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    }
    // A small rate is followed, not clamped.
    engine::Input::gyro.rotationRateUnbiased = {0.4f, -0.2f, 0.0f};
    // Four seconds give the element time to come back from the clamped tilt of the last case.
    RunFrames(240);
    const engine::Vector3 e = element->GetTransform().GetLocalEulerAngles();
    // Both angles come to five times the rate: 0.4 gives 2 degrees, and -0.2 gives -1, which reads
    // as 359 because Euler angles are reported from 0 to 360.
    EXPECT_NEAR(e.x, 2.0f, 0.2f);
    EXPECT_NEAR(e.y, 359.0f, 0.2f);
}

}  // namespace
