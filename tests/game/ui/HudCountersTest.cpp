/*
 * Checks the key row and the pole piece labels of the HUD by driving them with frames, saved
 * counts and events. Objects are built inactive, wired, then activated, so the components start
 * with their fields filled in. The timing checks count frames of 1/60 s, and the remote counter
 * type has to be set before a controller is made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/EventManager.h"
#include "game/flow/FlowTestSupport.h"
#include "game/ui/KeyCounter.h"
#include "game/ui/PolePieceCounter.h"
#include "game/ui/PolePieceCounterController.h"

namespace {

class HudCountersTest : public flow_test::FlowFixture {
protected:
    PolePieceCounterController* MakeController() {
        // Created inactive so that the rect, the template and its text and canvas group are all in
        // place before SetActive starts the controller.
        engine::GameObject* go = engine::GameObject::Create("PolePieceCounters", nullptr, false);
        auto* rect = go->AddComponent<engine::RectTransform>();
        auto* controller = go->AddComponent<PolePieceCounterController>();
        controller->rectTransform = rect;
        engine::GameObject* labelGo = engine::GameObject::Create("Label", go);
        labelGo->AddComponent<engine::RectTransform>();
        auto* label = labelGo->AddComponent<PolePieceCounter>();
        label->counter = labelGo->AddComponent<engine::Text>();
        label->canvasGroup = labelGo->AddComponent<engine::CanvasGroup>();
        controller->polePieceCounterPrefab = label;
        go->SetActive(true);
        RunFrames(1);
        return controller;
    }
    /// The labels made so far (the template excluded), in order.
    static std::vector<PolePieceCounter*> Labels(PolePieceCounterController* controller) {
        std::vector<PolePieceCounter*> labels;
        // The template is a child of the same object, so it has to be filtered out. Passing true
        // includes inactive children, so a label that has faded out is still listed.
        for (PolePieceCounter* label : controller->GetGameObject().GetComponentsInChildren<PolePieceCounter>(true))
            if (label != controller->polePieceCounterPrefab.Get()) labels.push_back(label);
        return labels;
    }
    static std::string Number(PolePieceCounter* label) { return label->counter->GetText(); }
};

TEST_F(HudCountersTest, KeyIconsLightOnePerKeyAndTheEventShowsTheCounter) {
    engine::GameObject* go = engine::GameObject::Create("Keys", nullptr, false);
    auto* counter = go->AddComponent<KeyCounter>();
    counter->type = CounterType::Global;
    counter->autoHideAfter = 1.0f;
    for (int i = 0; i < 3; ++i)
        counter->keyIcons.emplace_back(
            engine::GameObject::Create("Key" + std::to_string(i), go)->AddComponent<engine::Image>());
    Save::gameData.keyCount = 2;
    go->SetActive(true);
    // Gives one character per icon, '1' when its object is active: two keys on three icons read
    // "110".
    auto lit = [&] {
        std::string pattern;
        for (const auto& icon : counter->keyIcons) pattern += icon->GetGameObject().ActiveSelf() ? '1' : '0';
        return pattern;
    };
    EXPECT_EQ(lit(), "110");
    // 70 frames are about 1.17 s, just past the autoHideAfter of 1 s.
    RunFrames(70);
    EXPECT_FALSE(counter->IsVisible()) << "auto-hidden after a second";
    Save::gameData.keyCount = 5;
    // No frame runs between the event and the checks, so the counter has to update inside Invoke.
    GameEvents::EventManager::refreshKeyCountEvent.Invoke();
    EXPECT_EQ(lit(), "111") << "icons beyond the row are not shown";
    EXPECT_TRUE(counter->IsVisible()) << "a key re-shows the counter";
}

TEST_F(HudCountersTest, PickupsInQuickSuccessionCountUpOnOneLabel) {
    PolePieceCounterController* controller = MakeController();
    EXPECT_FALSE(controller->polePieceCounterPrefab->GetGameObject().ActiveSelf()) << "the template is kept inactive";
    // The five pickups span a full second, longer than the 0.5 s burst window, so they share a
    // label only because the window restarts at each pickup.
    for (int i = 0; i < 5; ++i) {
        controller->StartCountSequence();
        RunFrames(12);  // 0.2 s apart
    }
    std::vector<PolePieceCounter*> labels = Labels(controller);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(Number(labels[0]), "+5");
    // With the 12 frames of the last loop round this makes 43 frames, about 0.72 s since the last
    // pickup: the burst is over, yet the old label is not due to fade until 0.75 s.
    RunFrames(31);  // more than 0.5 s after the last pickup: the burst is over
    controller->StartCountSequence();
    labels = Labels(controller);
    ASSERT_EQ(labels.size(), 2u) << "a new burst opens a new label";
    EXPECT_EQ(Number(labels[1]), "+1");
    RunFrames(10);
    EXPECT_TRUE(labels[0]->IsHiding()) << "the old label fades on its own, 0.75 s after its last pickup";
    EXPECT_FALSE(labels[1]->IsHiding());
    // The old label is now 103 frames, about 1.72 s, past its last pickup, beyond the 1.42 s it
    // needs to show and disappear. It is deactivated rather than destroyed, so the pointer can
    // still be read.
    RunFrames(50);
    EXPECT_FALSE(labels[0]->GetGameObject().ActiveSelf()) << "0.75 s shown, then 0.667 s to disappear";
    EXPECT_EQ(labels[0]->canvasGroup->alpha, 0.0f);
}

TEST_F(HudCountersTest, CounterTypeZeroShowsNoLabelAndOtherTypesShowThePoleTotal) {
    Tribbon::remoteConfig.polePieceCounterType = 0;
    PolePieceCounterController* off = MakeController();
    EXPECT_FALSE(off->GetGameObject().ActiveSelf());
    // A pickup reported to the switched-off controller must be ignored without creating a label.
    off->StartCountSequence();
    EXPECT_TRUE(Labels(off).empty());

    Tribbon::remoteConfig.polePieceCounterType = 2;
    PolePieceCounterController* total = MakeController();
    total->StartCountSequence();
    total->StartCountSequence();
    ASSERT_EQ(Labels(total).size(), 1u);
    EXPECT_EQ(Number(Labels(total)[0]), "0") << "the pole's piece count (no runner here), without a plus";
}

TEST_F(HudCountersTest, APointBehindTheCameraMovesJustInFrontOfIt) {
    const engine::Vector3 eye{0, 0, 0}, forward{0, 0, 1};
    const engine::Vector3 ahead{1, 2, 5};
    EXPECT_EQ(PolePieceCounterController::InFrontOfCamera(ahead, eye, forward), ahead);
    // Only the part along the view direction changes: depth -5 becomes 0.05 while x and y stay.
    // Mirroring the point would give a depth of 5 instead.
    const engine::Vector3 moved = PolePieceCounterController::InFrontOfCamera({1, 2, -5}, eye, forward);
    EXPECT_GT(engine::Vector3::Dot(moved - eye, forward), 0.0f) << "in front, not mirrored";
    EXPECT_FLOAT_EQ(moved.x, 1.0f);
    EXPECT_FLOAT_EQ(moved.y, 2.0f);
    EXPECT_NEAR(moved.z, 0.05f, 1e-5f);
}

}  // namespace
