/*
 * Tests the rewarded ad flow, the native dialogs and the gem count on the level complete screen.
 * The ad panel and the watch button are built separately and meet only through the running game,
 * with the reward landing in Save::gameData. Dialogs run headless: the bridge gives a preset
 * answer and records the dialogs and web pages it was asked for. Those bridge settings are global,
 * so the fixture sets them before each test and resets them afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/platform/NativeBridge.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/EventManager.h"
#include "game/flow/FlowTestSupport.h"
#include "game/ui/AndroidDialog.h"
#include "game/ui/LevelCompleteScreen.h"
#include "game/ui/NativeDialog.h"
#include "game/ui/RewardedAdPanel.h"
#include "game/ui/WatchAdButton.h"

namespace {

class AdAndDialogsTest : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        engine::NativeBridge::SetHeadless(true);
        // The dialog test reads recorded dialogs by index, so the list must start empty.
        engine::NativeBridge::ClearRecordedDialogs();
    }
    void TearDown() override {
        engine::NativeBridge::SetHeadless(false);
        // Without this reset, a later test would inherit the Yes answer set by the dialog test.
        engine::NativeBridge::SetHeadlessDialogAnswer(false);
        FlowFixture::TearDown();
    }
    RewardedAdPanel* MakePanel() {
        // Created inactive and switched on only after the fields are set, so the component does
        // not start with missing references or default times.
        engine::GameObject* go = engine::GameObject::Create("AdPanel", nullptr, false);
        auto* panel = go->AddComponent<RewardedAdPanel>();
        panel->countdownText = engine::GameObject::Create("Countdown", go)->AddComponent<engine::Text>();
        panel->adDuration = 1.0f;
        panel->loadTime = 0.5f;
        panel->rewardShowTime = 0.5f;
        go->SetActive(true);
        return panel;
    }
    WatchAdButton* MakeButton() {
        // Inactive until both holders are assigned, for the same reason as the panel.
        engine::GameObject* go = engine::GameObject::Create("WatchAd", nullptr, false);
        auto* button = go->AddComponent<WatchAdButton>();
        button->contentHolder = engine::GameObject::Create("Content", go)->AddComponent<engine::RectTransform>();
        button->loadingHolder = engine::GameObject::Create("Loading", go)->AddComponent<engine::RectTransform>();
        button->rewardGems = 25;
        go->SetActive(true);
        return button;
    }
    static bool Shown(const engine::Ref<engine::RectTransform>& holder) { return holder->GetGameObject().ActiveSelf(); }
};

TEST_F(AdAndDialogsTest, TheAdButtonWaitsForAnAdAndRewardsOnlyACompletedAd) {
    RewardedAdPanel* panel = MakePanel();
    WatchAdButton* button = MakeButton();
    EXPECT_TRUE(button->CheckingForAd());
    EXPECT_TRUE(Shown(button->loadingHolder));
    EXPECT_FALSE(Shown(button->contentHolder));
    EXPECT_FALSE(button->interactable);
    RunFrames(40);  // the stand-in ad loads in 0.5 s
    EXPECT_FALSE(button->CheckingForAd());
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(Shown(button->contentHolder));

    button->WatchAd();
    EXPECT_TRUE(panel->IsPlaying());
    EXPECT_TRUE(panel->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Shown(button->loadingHolder)) << "the next ad is waited for at once";
    // At 60 frames a second this is 0.5 s into an ad of 1 s. The next 40 frames pass its end,
    // where the gems are granted, and 60 more pass the 0.5 s for which the reward is shown, after
    // which the panel hides.
    RunFrames(30);
    EXPECT_EQ(Save::gameData.gemCount, 0) << "no reward mid-ad";
    RunFrames(40);
    EXPECT_EQ(Save::gameData.gemCount, 25);
    RunFrames(60);
    EXPECT_FALSE(panel->GetGameObject().ActiveSelf());
    RunFrames(60);
    EXPECT_TRUE(button->interactable) << "ready again after the ad and the next load";

    // An ad cut short (the scene goes away) grants nothing.
    button->WatchAd();
    RunFrames(10);
    // Ten frames in, the ad is far from finished. The 120 frames that follow outlast a whole ad,
    // so a late reward would show up as more than the 25 gems already earned.
    engine::DestroyImmediate(&panel->GetGameObject());
    RunFrames(120);
    EXPECT_EQ(Save::gameData.gemCount, 25);
    EXPECT_FALSE(button->interactable) << "no ad service: the button keeps waiting";
}

TEST_F(AdAndDialogsTest, DialogAnswersOpenThePageBeforeReportingAndDestroyTheDialog) {
    std::vector<MessageState> answers;
    std::vector<std::size_t> pagesWhenAnswered;
    AndroidDialog::AddDialogCompleteListener([&](MessageState state) {
        answers.push_back(state);
        // Notes how many pages were open at the moment of the answer, which is how the order of
        // page and report can be checked later.
        pagesWhenAnswered.push_back(engine::NativeBridge::RecordedWebPages().size());
    });
    engine::NativeBridge::SetHeadlessDialogAnswer(true);
    NativeDialog rate("Enjoying it?", "Rate it?", "Rate", "Later");
    rate.SetUrlString("https://example.com/rate");
    // Held in a Ref because the dialog destroys itself: the reference then tests false, where a
    // plain pointer would dangle.
    engine::Ref<AndroidDialog> yes(rate.Init());
    ASSERT_TRUE(yes);
    EXPECT_EQ(yes->GetGameObject().GetName(), "AndroidDialogPopup");
    RunFrames(2);
    EXPECT_FALSE(yes) << "destroyed after the answer";

    engine::NativeBridge::SetHeadlessDialogAnswer(false);
    // The NativeDialog is a temporary that is gone after this statement, yet the answer still
    // arrives. It has no address set, so the page count stays at one.
    NativeDialog("Quit?", "Sure?").Init();
    RunFrames(2);

    AndroidDialog* odd = AndroidDialog::Create("Odd", "Odd");
    // Neither "7" nor text that is not a number stands for an answer, so the listener hears
    // nothing and the list ends with YES and NO.
    odd->OnDialogPopUpCallBack("7");
    AndroidDialog::Create("Odd", "Odd")->OnDialogPopUpCallBack("not a number");
    RunFrames(2);

    EXPECT_EQ(answers, (std::vector<MessageState>{MessageState::YES, MessageState::NO}));
    EXPECT_EQ(pagesWhenAnswered.front(), 1u) << "the page opened before YES was reported";
    EXPECT_EQ(engine::NativeBridge::RecordedWebPages(), std::vector<std::string>{"https://example.com/rate"});
    const auto& dialogs = engine::NativeBridge::RecordedDialogs();
    ASSERT_GE(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].yesButton, "Yes") << "the two-text dialog has Yes and No";
    EXPECT_EQ(dialogs[1].noButton, "No");
}

TEST_F(AdAndDialogsTest, LevelCompleteGemsCountUpIntoTheTotal) {
    struct Case {
        float elapsed;
        int shown;
    };
    // With 40 gems added to 100, the number holds at 100 until the delay is over, reaches 140 when
    // the duration has passed, and stays there however late it is asked.
    const Case cases[] = {{0.0f, 100},
                          {LevelCompleteScreen::COUNT_DELAY, 100},
                          {LevelCompleteScreen::COUNT_DELAY + LevelCompleteScreen::COUNT_DURATION, 140},
                          {10.0f, 140}};
    for (const Case& c : cases) EXPECT_EQ(LevelCompleteScreen::CountedTotal(100, 40, c.elapsed), c.shown) << c.elapsed;
    int previous = 100;
    for (float t = 0.0f; t < 2.0f; t += 0.05f) {
        const int shown = LevelCompleteScreen::CountedTotal(100, 40, t);
        EXPECT_GE(shown, previous) << "never counts down";
        previous = shown;
    }
}

}  // namespace
