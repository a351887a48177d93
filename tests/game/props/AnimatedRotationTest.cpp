/*
 * Exercises AnimatedRotation, which turns a prop by swinging between two angles or at a constant
 * rate, and AnimationSequence, which triggers animator steps one after another. Prop() configures
 * the rotation while its object is inactive and then activates it, which starts the motion. The
 * sequence tests need a component to run on, so Sequencer carries the sequence and records the
 * time of each finished step. Checks rely on engine time, with tolerances wide enough for frame
 * steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"
#include "game/props/AnimatedRotation.h"
#include "game/props/AnimationSequence.h"

namespace {

class AnimatedRotationTest : public engine::test::EngineFixture {
protected:
    // configure is a plain function pointer, so it accepts only lambdas without captures. It runs
    // before activation, because enabling the component starts the rotation with whatever settings
    // it has then.
    AnimatedRotation* Prop(void (*configure)(AnimatedRotation&) = nullptr) {
        engine::GameObject* go = engine::GameObject::Create("Prop", nullptr, false);
        auto* rotation = go->AddComponent<AnimatedRotation>();
        if (configure) configure(*rotation);
        go->SetActive(true);
        return rotation;
    }
    // Returns the angle between the two orientations as a whole, so different Euler angles for the
    // same orientation compare as equal.
    static float AngleTo(const AnimatedRotation& r, engine::Vector3 euler) {
        return engine::Quaternion::Angle(r.GetTransform().GetLocalRotation(), engine::Quaternion::Euler(euler));
    }
};

// Defaults: snaps to -90 degrees about y, swings to +90 in about a second, back in about a second, again.
TEST_F(AnimatedRotationTest, DefaultsSwingBetweenTheTwoAngles) {
    AnimatedRotation* r = Prop();
    // No frame has run yet, so the snap to the start angle happens during activation.
    EXPECT_LT(AngleTo(*r, {0, -90, 0}), 0.01f);
    EXPECT_TRUE(r->IsPlaying());
    struct Mark {
        float seconds;
        engine::Vector3 near;
    };
    for (const Mark& m :
         {Mark{0.5f, {0, 0, 0}}, Mark{1.0f, {0, 90, 0}}, Mark{2.0f, {0, -90, 0}}, Mark{3.0f, {0, 90, 0}}}) {
        // The predicate is never true, so this simply runs until the time is used up. Marks are
        // absolute engine times, and subtracting the current time keeps overshoot from one mark
        // out of the next.
        RunUntil([] { return false; }, m.seconds - static_cast<float>(engine::Time::time));
        EXPECT_LT(AngleTo(*r, m.near), 8.0f) << m.seconds;
    }
    // The third swing ends right around 3 s and may not be counted yet, so two completed targets
    // are enough.
    EXPECT_GE(r->completedTargets, 2);
}

TEST_F(AnimatedRotationTest, WithoutRepeatOneTurnThenItStops) {
    AnimatedRotation* r = Prop([](AnimatedRotation& a) { a.repeatAnimation = false; });
    RunUntil([&] { return !r->IsPlaying(); }, 3.0f);
    EXPECT_FALSE(r->IsPlaying());
    // Stopping must come from reaching the one target, not from the 3 s limit running out.
    EXPECT_EQ(r->completedTargets, 1);
    EXPECT_LT(AngleTo(*r, {0, 90, 0}), 5.0f);
}

TEST_F(AnimatedRotationTest, ConstantModeTurnsConstantAngleTimesSpeedPerSecond) {
    AnimatedRotation* r = Prop([](AnimatedRotation& a) { a.mode = AnimatedRotation::RotationMode::Constant; });
    RunFrames(1);
    const engine::Quaternion start = r->GetTransform().GetLocalRotation();
    RunFrames(30);  // half a second at 60 frames per second
    // 50 degrees in half a second corresponds to 100 degrees per second with the default angle and
    // speed.
    EXPECT_NEAR(engine::Quaternion::Angle(start, r->GetTransform().GetLocalRotation()), 50.0f, 0.5f);
}

TEST_F(AnimatedRotationTest, AroundAPointWithoutAPivotDoesNotPlay) {
    AnimatedRotation* r = Prop([](AnimatedRotation& a) { a.target = AnimatedRotation::RotationTarget::AroundPoint; });
    // Activation succeeds but the rotation does not start, because there is no pivot to turn
    // around.
    EXPECT_FALSE(r->IsPlaying());
}

TEST_F(AnimatedRotationTest, DisableStopsAndEnableStartsAgain) {
    AnimatedRotation* r = Prop();
    r->GetGameObject().SetActive(false);
    EXPECT_FALSE(r->IsPlaying());
    r->GetGameObject().SetActive(true);
    EXPECT_TRUE(r->IsPlaying());
}

// An AnimationSequence fires its steps after their delays, one after the other, and holds while paused.
class Sequencer : public engine::Component {
public:
    AnimationSequence sequence;
    std::vector<double> fired;
    void Mark() { fired.push_back(engine::Time::time); }
};

TEST_F(AnimatedRotationTest, AnimationSequenceStepsFireAfterTheirDelaysAndHoldWhilePaused) {
    engine::GameObject* go = engine::GameObject::Create("Sequencer");
    auto* host = go->AddComponent<Sequencer>();
    std::vector<engine::Animator*> animators;
    // Gives each step its own animator on a separate object, so the active state of one target can
    // be told apart from the others.
    for (float delay : {0.0f, 0.5f, 1.0f}) {
        engine::GameObject* target = engine::GameObject::Create("Animated", go);
        animators.push_back(target->AddComponent<engine::Animator>());
        AnimationSequenceData step{animators.back(), "Go", {}, delay};
        step.endAction.AddListener([host] { host->Mark(); });
        host->sequence.sequenceDatas.push_back(std::move(step));
    }
    const double start = engine::Time::time;
    engine::StartSequence(*host, host->sequence.StartAnimation());
    // Checked without running a frame: starting the sequence already carries it through the first
    // step, whose delay is 0, up to the wait for the second.
    EXPECT_TRUE(animators[0]->GetGameObject().ActiveSelf()) << "the first step runs at once";
    EXPECT_FALSE(animators[1]->GetGameObject().ActiveSelf()) << "switched off at the start";
    RunUntil([&] { return host->fired.size() == 3; }, 3.0f);
    ASSERT_EQ(host->fired.size(), 3u);
    // Delays add up, since each one counts from the step before: 0, then 0 + 0.5 = 0.5, then 0.5 +
    // 1.0 = 1.5.
    const double expected[] = {0.0, 0.5, 1.5};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(host->fired[static_cast<std::size_t>(i)] - start, expected[i], 0.03) << i;

    host->fired.clear();
    // Added after the existing Mark() listener on the same step, so the second step is still
    // recorded and the pause takes hold before the third.
    host->sequence.sequenceDatas[1].endAction.AddListener([host] { host->sequence.Pause(); });
    engine::StartSequence(*host, host->sequence.StartAnimation());
    // Three seconds is twice the 1.5 s the whole sequence needs, so a missing third mark is due to
    // the pause and not to a short wait.
    RunUntil([] { return false; }, 3.0f);
    EXPECT_EQ(host->fired.size(), 2u) << "paused after the second step";
    host->sequence.Unpause();
    // The third step's delay is 1 s, so 2 s is enough even if the whole delay is still to run
    // after unpausing.
    RunUntil([&] { return host->fired.size() == 3; }, 2.0f);
    EXPECT_EQ(host->fired.size(), 3u);
}

}  // namespace
