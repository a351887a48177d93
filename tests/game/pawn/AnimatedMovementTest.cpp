#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/pawn/AnimatedMovement.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Mode = AnimatedMovement::LoopMode;

constexpr int STEPS_PER_SECOND = 50;  // at the 0.02 s fixed step

class AnimatedMovementTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Time::fixedDeltaTime = 1.0f / STEPS_PER_SECOND;
    }
    /// A mover over waypoints at the given x positions, started by Play().
    AnimatedMovement* Mover(const std::vector<float>& xs) {
        GameObject* prop = GameObject::Create("Prop");
        auto* mover = prop->AddComponent<AnimatedMovement>();
        mover->autoStartOn = AnimatedMovement::AutostartEvent::None;
        for (float x : xs) {
            GameObject* point = GameObject::Create("Waypoint");
            point->GetTransform().SetPosition({x, 0, 0});
            mover->waypoints.emplace_back(&point->GetTransform());
        }
        return mover;
    }
    static float X(const AnimatedMovement* mover) { return mover->GetTransform().GetPosition().x; }
    /// The prop's x at the end of each fixed step for `seconds`.
    std::vector<float> Track(AnimatedMovement* mover, float seconds) {
        std::vector<float> xs;
        for (int i = 0; i < static_cast<int>(seconds * STEPS_PER_SECOND); ++i) {
            RunFixedSteps(1);
            xs.push_back(X(mover));
        }
        return xs;
    }
};

TEST_F(AnimatedMovementTest, EachLoopModeVisitsTheWaypointsInItsOrder) {
    // Waypoints at 0, 10, 20, one second per segment. The first segment is the zero-length one onto the first
    // waypoint, so movement starts after a second; what happens after the last waypoint depends on the mode.
    struct Case {
        Mode mode;
        std::vector<std::pair<float, float>> at;  // (seconds after Play, x)
    };
    const std::vector<Case> cases = {
        {Mode::OneWay, {{0.5f, 0}, {1.5f, 5}, {2.5f, 15}, {3.5f, 5}, {4.5f, 15}}},  // jumps back to the first
        {Mode::Sequential, {{0.5f, 0}, {1.5f, 5}, {2.5f, 15}, {3.5f, 15}, {4.5f, 5}, {5.5f, 5}, {6.5f, 15}}},
        {Mode::LastThenFirst, {{0.5f, 0}, {1.5f, 5}, {2.5f, 15}, {3.5f, 10}, {4.5f, 5}}},  // 20 -> 0 is a segment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        AnimatedMovement* mover = Mover({0, 10, 20});
        mover->loopMode = c.mode;
        mover->Play();
        ASSERT_TRUE(mover->IsPlaying());
        const std::vector<float> xs = Track(mover, c.at.back().first + 0.1f);
        for (const auto& [seconds, x] : c.at) {
            const auto step = static_cast<std::size_t>(seconds * STEPS_PER_SECOND) - 1;
            // A segment may take one step more than its second (t accumulates in floats): allow a few steps.
            EXPECT_NEAR(xs[step], x, 1.5f) << "at " << seconds << " s";
        }
        // Never a jump except the one-way return to the start.
        int jumps = 0;
        for (std::size_t i = 1; i < xs.size(); ++i) jumps += std::fabs(xs[i] - xs[i - 1]) > 1.0f;
        EXPECT_EQ(jumps, c.mode == Mode::OneWay ? 1 : 0);
        mover->Stop();
        engine::DestroyImmediate(&mover->GetGameObject());
    }
}

TEST_F(AnimatedMovementTest, SpeedPacesBySegmentLengthAndEmptyWaypointsAreSkipped) {
    AnimatedMovement* mover = Mover({0, 10});
    mover->durationUnit = AnimatedMovement::DurationUnit::Speed;
    mover->speed = 5.0f;
    // A destroyed waypoint between the two: the path plays as if it were not listed.
    GameObject* gone = GameObject::Create("Gone");
    mover->waypoints.insert(mover->waypoints.begin() + 1, engine::Ref<engine::Transform>(&gone->GetTransform()));
    engine::DestroyImmediate(gone);
    mover->Play();
    EXPECT_EQ(mover->waypoints.size(), 2u);
    EXPECT_FLOAT_EQ(mover->pathTotalLength, 10.0f);
    // The zero-length opening segment takes one fixed step; then 10 units at 5 per second take 2 s.
    const std::vector<float> xs = Track(mover, 2.2f);
    EXPECT_NEAR(xs[STEPS_PER_SECOND], 5.0f, 0.3f);
    EXPECT_NEAR(xs[2 * STEPS_PER_SECOND - 1], 10.0f, 0.3f);
    // Stopping holds the prop where it is.
    mover->Stop();
    const float held = X(mover);
    RunFixedSteps(25);
    EXPECT_FLOAT_EQ(X(mover), held);
    EXPECT_FALSE(mover->IsPlaying());
}

TEST_F(AnimatedMovementTest, WholePathTimingMovesSteadilyBothWays) {
    AnimatedMovement* mover = Mover({0, 10, 20});
    mover->loopMode = Mode::Sequential;
    mover->durationApplication = AnimatedMovement::DurationApplication::WholePath;
    mover->time = 2.0f;  // one second per segment
    mover->Play();
    const std::vector<float> xs = Track(mover, 6.0f);
    float largest = 0.0f;
    for (std::size_t i = 1; i < xs.size(); ++i) largest = std::max(largest, std::fabs(xs[i] - xs[i - 1]));
    EXPECT_LT(largest, 0.5f) << "a segment jumped to its target";
    EXPECT_GT(*std::max_element(xs.begin(), xs.end()), 19.0f);  // it got to the far end
    EXPECT_LT(xs.back(), 19.0f);                                // and came back
}

TEST_F(AnimatedMovementTest, AHeldBodyRidesAlongAndIsDroppedAtTheLastWaypoint) {
    GameObject* rock = GameObject::Create("Rock");
    rock->AddComponent<engine::BoxCollider>();
    auto* rockBody = rock->AddComponent<engine::Rigidbody>();
    rock->SetActive(false);
    AnimatedMovement* mover = Mover({0, 10});
    mover->loopMode = Mode::Sequential;  // the way back neither spawns nor drops
    mover->canSpawn = true;
    mover->_bodiesToSpawn.emplace_back(rockBody);
    mover->_assetLoaded = true;
    mover->Play();
    RunFixedSteps(STEPS_PER_SECOND + 10);
    engine::Rigidbody* held = mover->spawnedBody.Get();
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, rockBody);  // a copy of the template
    EXPECT_TRUE(held->isKinematic);
    EXPECT_FALSE(held->useGravity);
    EXPECT_TRUE(held->GetGameObject().ActiveInHierarchy());
    for (int step = 0; step < 2 * STEPS_PER_SECOND && mover->spawnedBody; ++step) RunFixedSteps(1);
    EXPECT_FALSE(mover->spawnedBody);
    EXPECT_FALSE(held->isKinematic);
    EXPECT_TRUE(held->useGravity);
    EXPECT_NEAR(held->GetTransform().GetPosition().x, 10.0f, 0.5f);
}

}  // namespace
