#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/NativeBridge.h"
#include "engine/ui/RectTransform.h"
#include "game/haptics/Vibration.h"
#include "game/ui/InfiniScrollRect.h"

namespace {

using Kelvaro::UI::InfiniScrollRect;

// A list of `count` elements, spacing 100, built before the first frame; physics runs on the 0.02 s fixed step.
class InfiniScrollRectTest : public engine::test::EngineFixture {
protected:
    InfiniScrollRect* Build(int count, bool loopAround = true, bool snap = true) {
        engine::GameObject* go = engine::GameObject::Create("List", nullptr, false);
        go->AddComponent<engine::RectTransform>();
        for (int i = 0; i < count; ++i)
            engine::GameObject::Create("E" + std::to_string(i), go)->AddComponent<engine::RectTransform>();
        auto* list = go->AddComponent<InfiniScrollRect>();
        list->loopAround = loopAround;
        list->moveToClosestElement = snap;
        go->SetActive(true);
        RunFrames(1);
        return list;
    }
    /// Base indices from the lowest axis value to the highest.
    static std::vector<int> VisibleOrder(const InfiniScrollRect& list, float within = 1e9f) {
        std::vector<std::pair<float, int>> byPosition;
        for (const auto& e : list.listElements)
            if (std::fabs(list.AxisValue(e)) <= within) byPosition.emplace_back(list.AxisValue(e), e.baseIndex);
        std::sort(byPosition.begin(), byPosition.end());
        std::vector<int> order;
        for (const auto& [position, index] : byPosition) order.push_back(index);
        return order;
    }
    static int Centred(const InfiniScrollRect& list) {
        const int c = list.GetClosestElement();
        return c < 0 ? -1 : list.listElements[static_cast<std::size_t>(c)].baseIndex;
    }
};

// Without snapping the glide loses scrollDamping x step of its speed per fixed step (2 per second by default)
// and moves by the speed x step before each loss. A long list without wrapping keeps the travel readable.
TEST_F(InfiniScrollRectTest, GlideDecaysGeometricallyPerFixedStep) {
    struct Case {
        float speed;
        float damping;
        int steps;
    };
    for (const Case& c : {Case{-1000.0f, 2.0f, 10}, Case{-600.0f, 2.0f, 50}, Case{-800.0f, 5.0f, 25}}) {
        InfiniScrollRect* list = Build(40, false, false);
        list->scrollDamping = c.damping;
        list->SpinList(c.speed);
        float expectedSpeed = c.speed, expectedTravel = 0.0f;
        for (int i = 0; i < c.steps; ++i) {
            expectedTravel += expectedSpeed * 0.02f;
            expectedSpeed -= expectedSpeed * c.damping * 0.02f;
        }
        const float start = list->scrollValue;
        RunFixedSteps(c.steps);
        EXPECT_NEAR(list->scrollSpeed, expectedSpeed, std::fabs(c.speed) * 1e-4f) << c.speed;
        EXPECT_NEAR(list->scrollValue - start, expectedTravel, 0.05f) << c.speed;
        engine::Destroy(&list->GetGameObject());
        RunFrames(1);
    }
}

// Wrapping moves the element leaving one end to the other end: the visible order stays continuous and every
// element stays within half the list's width of the centre.
TEST_F(InfiniScrollRectTest, WrapKeepsTheVisibleOrderContinuous) {
    InfiniScrollRect* list = Build(5, true, false);
    list->scrollDamping = 0.0f;
    RunFixedSteps(3);  // the first layout wraps the list round the centre
    for (float speed : {700.0f, -900.0f}) {
        list->SpinList(speed);
        for (int step = 0; step < 150; ++step) {
            RunFixedSteps(1);
            // An element wrapped in this step is placed at its new end by the next one: leave it out.
            const std::vector<int> order = VisibleOrder(*list, 250.0f);
            ASSERT_GE(order.size(), 4u);
            for (std::size_t i = 1; i < order.size(); ++i)
                ASSERT_EQ(order[i], (order[i - 1] + 1) % 5) << "step " << step << " speed " << speed;
        }
    }
}

// A wrap while the list moves ticks the haptics (the light impact of onScroll 1); the wraps of the first layout,
// at rest, do not.
TEST_F(InfiniScrollRectTest, WrapsTickOnlyWhileTheListMoves) {
    engine::NativeBridge::SetProfile({33, true});
    Vibration::enabled = true;
    engine::NativeBridge::ClearRecordedVibrations();
    InfiniScrollRect* list = Build(5, true, false);
    list->vibration.onScroll = 1;
    RunFixedSteps(3);
    EXPECT_TRUE(engine::NativeBridge::RecordedVibrations().empty());
    list->scrollDamping = 0.0f;
    list->SpinList(500.0f);
    RunFixedSteps(10);  // 100 units: one wrap
    EXPECT_EQ(engine::NativeBridge::RecordedVibrations().size(), 1u);
    engine::NativeBridge::ClearRecordedVibrations();
}

// Dragging right past half an element: the last element moves to the front, before the one that was first.
TEST_F(InfiniScrollRectTest, DraggingRightMovesTheLastElementToTheFront) {
    InfiniScrollRect* list = Build(5, true, false);
    RunFixedSteps(3);
    const int firstBefore = list->listElements.front().baseIndex;
    list->scrollValue += 60.0f;
    list->AdjustElements(false);
    list->AdjustElements(false);
    EXPECT_EQ(list->listElements[1].baseIndex, firstBefore);
    EXPECT_EQ(VisibleOrder(*list).front(), list->listElements.front().baseIndex);
}

TEST_F(InfiniScrollRectTest, WithoutLoopingTheScrollValueStaysInRange) {
    InfiniScrollRect* list = Build(5, false, false);
    list->scrollDamping = 0.0f;
    for (float speed : {5000.0f, -5000.0f}) {
        list->SpinList(speed);
        RunFixedSteps(60);
        EXPECT_GE(list->scrollValue, -450.0f);
        EXPECT_LE(list->scrollValue, 50.0f);
    }
}

// Released fast, the list pushes on to the next element while the closest one is more than 20 units past the
// centre in the direction of travel, then settles centred on an element.
TEST_F(InfiniScrollRectTest, ReleasedListSettlesCentredOnTheNextElement) {
    struct Case {
        float speed;
        int centred;
    };
    // Moving right (positive speed) brings the elements on the left to the centre.
    const Case cases[] = {{0.0f, 0}, {300.0f, 2}, {-300.0f, 3}, {-1500.0f, 3}, {1500.0f, 2}};
    for (const Case& c : cases) {
        InfiniScrollRect* list = Build(5);
        RunFixedSteps(2);
        list->SpinList(c.speed);
        RunFixedSteps(600);
        EXPECT_TRUE(list->resting) << c.speed;
        EXPECT_EQ(Centred(*list), c.centred) << c.speed;
        EXPECT_NEAR(list->AxisValue(list->listElements[static_cast<std::size_t>(list->GetClosestElement())]), 0.0f,
                    1.0f)
            << c.speed;
        engine::Destroy(&list->GetGameObject());
        RunFrames(1);
    }
}

TEST_F(InfiniScrollRectTest, LongFixedStepsPauseGlidingButKeepTheLayout) {
    InfiniScrollRect* list = Build(5, true, false);
    RunFixedSteps(3);
    list->SpinList(500.0f);
    engine::Time::fixedDeltaTime = 0.04f;
    const float before = list->scrollValue;
    RunFixedSteps(5);
    EXPECT_EQ(list->scrollValue, before);
    EXPECT_EQ(list->scrollSpeed, 500.0f);
    EXPECT_FLOAT_EQ(list->AxisValue(list->listElements[1]) - list->AxisValue(list->listElements[0]), 100.0f);
    engine::Time::fixedDeltaTime = 0.02f;
}

// The scripted spin lands exactly on the asked element whatever the distance, and sound plays on wraps only
// while the list is moving.
TEST_F(InfiniScrollRectTest, SpinLandsExactlyOnTheAskedElement) {
    struct Case {
        int target;
        float duration;
        float distance;
        float delay;
    };
    for (const Case& c : {Case{3, 2.0f, 1000.0f, 0.0f}, Case{1, 1.0f, -730.0f, 0.3f}, Case{4, 0.5f, 250.0f, 0.0f}}) {
        InfiniScrollRect* list = Build(5);
        list->SpinList(400.0f);
        RunFixedSteps(10);
        list->ScrollToElement(c.target, c.duration, c.distance, c.delay);
        list->ScrollToElement(0, 1.0f, 100.0f, 0.0f);  // ignored: a spin is under way
        ASSERT_TRUE(RunUntil([&] { return list->scrollingAnimation; }, 1.0f));
        EXPECT_FALSE(list->grabbed);
        ASSERT_TRUE(RunUntil([&] { return !list->scrollingAnimation; }, c.duration + c.delay + 1.0f));
        RunFixedSteps(1);
        EXPECT_EQ(Centred(*list), c.target);
        EXPECT_NEAR(list->AxisValue(list->listElements[static_cast<std::size_t>(list->GetClosestElement())]), 0.0f,
                    1e-3f);
        RunFixedSteps(100);
        EXPECT_EQ(Centred(*list), c.target) << "stays put after the spin";
        engine::Destroy(&list->GetGameObject());
        RunFrames(1);
    }
}

// Elements take their offset, rotation, scale and tint from curves of their distance to the centre.
TEST_F(InfiniScrollRectTest, DistanceCurvesShapeTheElements) {
    InfiniScrollRect* list = Build(3, false, false);
    list->transformationDistance = 400.0f;
    list->transforming.usePosition = true;
    list->transforming.positionCurve = engine::Curve({{0.0f, 1.0f}, {1.0f, 0.0f}});
    list->transforming.useScaling = true;
    list->transforming.scalingCurve = engine::Curve({{0.0f, 0.5f}, {1.0f, 1.5f}});
    list->AdjustElements(false);
    // Element 1 sits 100 units right of the centre: t = 100 / 400 + 0.5 = 0.75.
    const engine::RectTransform* rect = list->listElements[1].rectTransform.Get();
    const float t = 0.75f;
    EXPECT_NEAR(rect->anchoredPosition.y, list->transforming.positionCurve.Evaluate(t) * 100.0f, 1e-3f);
    EXPECT_NEAR(rect->GetTransform().GetLocalScale().x, list->transforming.scalingCurve.Evaluate(t), 1e-4f);
}

}  // namespace
