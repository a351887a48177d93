// Jump pads, wind zones, movement triggers, fragile blocks and physics-prop feedback acting on or around the
// runner.
#include <gtest/gtest.h>

#include <vector>

#include "PawnTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/platform/NativeBridge.h"
#include "game/flow/Save.h"
#include "game/haptics/Vibration.h"
#include "game/haptics/VibrationEffects.h"
#include "game/pawn/AnimatedMovement.h"
#include "game/pawn/ExtendedRigidbody.h"
#include "game/pawn/FragileController.h"
#include "game/pawn/JumpTrigger.h"
#include "game/pawn/MovementTrigger.h"
#include "game/pawn/WindZone.h"

namespace {

using namespace pawn_test;

class TrackFeaturesTest : public PawnFixture {
protected:
    // The recorded vibrations, the saved setting and Vibration::enabled are static and outlive a
    // test, so each test first puts them into a known state.
    void SetUp() override {
        PawnFixture::SetUp();
        engine::NativeBridge::ClearRecordedVibrations();
        Save::settingsData.vibrationsEnabled = true;
        Vibration::enabled = true;
        GameObject::Create("VibrationEffects")->AddComponent<VibrationEffects>();
    }

    // Puts the runner at path distance 0 and gives it ten fixed steps to settle. A failed ASSERT
    // in a helper leaves just the helper, so the calling test would carry on.
    void StandingRunner() {
        Ground(-50, 500);
        StraightPath();
        MakeRunner(0.0f);
        Spawn();
        RunFixedSteps(10);
        ASSERT_TRUE(Physics().grounded);
    }
    /// The runner high above the ground, falling.
    void FallingRunner() {
        // Physics keeps the runner in track coordinates, x along the path and y up, while the
        // transform has the path along z. Both are moved together, otherwise the next step would
        // start from two different places.
        Physics().position = {Physics().position.x, 30.0f};
        runner->GetTransform().SetPosition({0, 30, Physics().position.x});
        Physics().velocity = {3.0f, -1.0f};
        RunFixedSteps(1);
        ASSERT_FALSE(Physics().grounded);
    }
    /// A trigger volume on the ignore-raycast layer (so the wall probes don't see it) carrying T.
    template <class T>
    T* TriggerVolume(const Vector3& centre, const Vector3& size) {
        GameObject* go = GameObject::Create("Trigger");
        go->SetLayer(engine::Physics::IGNORE_RAYCAST_LAYER);
        go->GetTransform().SetPosition(centre);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        return go->AddComponent<T>();
    }
};

TEST_F(TrackFeaturesTest, AJumpPadThrowsARunnerThatRunsIntoIt) {
    StandingRunner();
    Physics().ToggleRunning(true);
    auto* pad = TriggerVolume<JumpTrigger>({0, 0.5f, 6}, {4, 1, 1});
    pad->power = {1.0f, 12.0f};
    // Zero doubles as the mark for "not thrown yet": the loop stops at the first step with a
    // vertical speed above 5, before another step of gravity can lower it. A runner that misses
    // the pad leaves 0 here after 200 steps and fails the comparison with 12.
    float peakVy = 0.0f;
    for (int i = 0; i < 200 && peakVy == 0.0f; ++i) {
        RunFixedSteps(1);
        if (Physics().velocity.y > 5.0f) peakVy = Physics().velocity.y;
    }
    EXPECT_NEAR(peakVy, 12.0f, 1e-4f) << "the pad's vertical speed replaced the runner's";
    EXPECT_FALSE(Physics().grounded);
    ASSERT_FALSE(engine::NativeBridge::RecordedVibrations().empty()) << "a heavy impact";
}

// The order inside Enter shows in what is left of each write: the jump sets the vertical speed to
// 12 and adds 1 forward, then the vault ends and overwrites the vertical speed alone. The other
// order would leave 12.
TEST_F(TrackFeaturesTest, AJumpPadDuringAVaultJumpsFirstThenTheVaultEndsWithItsOwnKick) {
    StandingRunner();
    ASSERT_TRUE(Acrobatics().SetActionType(Action::Vaulting, false));
    RunFixedSteps(2);
    ASSERT_EQ(Acrobatics().actionType, Action::Vaulting);
    // At y -20 the volume is out of the runner's reach, so the direct Enter call below is its one
    // entry.
    auto* pad = TriggerVolume<JumpTrigger>({0, -20, 0}, {1, 1, 1});
    pad->power = {1.0f, 12.0f};
    const float vx = Physics().velocity.x;
    pad->Enter();
    EXPECT_EQ(Acrobatics().actionType, Action::Default);
    EXPECT_FLOAT_EQ(Physics().velocity.y, PawnAcrobaticsSystem::VAULT_END_JUMP_POWER)
        << "the vault's end kick replaces the pad's vertical speed";
    EXPECT_FLOAT_EQ(Physics().velocity.x, vx + 1.0f) << "the pad's forward push stays";
}

TEST_F(TrackFeaturesTest, WindHopsAndPushesAccordingToTheGlidingSwitch) {
    struct Case {
        bool onlyWhenGliding;
        bool hopsGroundedRunner;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.onlyWhenGliding);
        Rebuild();
        StandingRunner();
        auto* wind = TriggerVolume<WindZone>({0, -20, 0}, {1, 1, 1});
        // At a fixed step of 0.02 s this force gives a push of 0.04 forward and 0.6 up for one
        // Stay.
        wind->force = {2.0f, 30.0f};
        wind->onlyWhenGliding = c.onlyWhenGliding;

        // A grounded runner entering.
        wind->Enter();
        EXPECT_EQ(!Physics().grounded, c.hopsGroundedRunner);
        if (c.hopsGroundedRunner) {
            EXPECT_FLOAT_EQ(Physics().velocity.y, WindZone::ENTRY_HOP);
        }

        // Falling in the default action: pushed only without the switch.
        FallingRunner();
        // Read after FallingRunner, whose own step has already changed the speed, so the
        // difference comes from Stay alone.
        engine::Vector2 before = Physics().velocity;
        wind->Stay();
        const engine::Vector2 push = wind->force * engine::Time::fixedDeltaTime;
        EXPECT_FLOAT_EQ(Physics().velocity.y, before.y + (c.onlyWhenGliding ? 0.0f : push.y));

        // Gliding: always pushed.
        ASSERT_TRUE(Acrobatics().SetActionType(Action::Gliding, false));
        before = Physics().velocity;
        wind->Stay();
        EXPECT_FLOAT_EQ(Physics().velocity.x, before.x + push.x);
        EXPECT_FLOAT_EQ(Physics().velocity.y, before.y + push.y);
    }
}

TEST_F(TrackFeaturesTest, AGlidingRunnerInsideAWindColumnRises) {
    StandingRunner();
    // The column reaches from y 0 to 60. The runner starts at 30, and even an unopposed push of 40
    // per second squared lifts it by no more than about 20 in 50 steps (1 s at 0.02 s), so it
    // stays inside.
    auto* wind = TriggerVolume<WindZone>({0, 30, 0}, {6, 60, 200});
    wind->force = {0.0f, 40.0f};
    wind->onlyWhenGliding = true;
    FallingRunner();
    ASSERT_TRUE(Acrobatics().SetActionType(Action::Gliding, false));
    RunFixedSteps(50);
    EXPECT_GT(Physics().velocity.y, 0.0f) << "the push beats gravity and the glide's drag";
}

TEST_F(TrackFeaturesTest, AMovementTriggerStartsItsMovementsOnlyOnce) {
    auto* trigger = TriggerVolume<MovementTrigger>({0, 0, 0}, {1, 1, 1});
    std::vector<AnimatedMovement*> movements;
    for (int m = 0; m < 2; ++m) {
        GameObject* a = GameObject::Create("A");
        GameObject* b = GameObject::Create("B");
        b->GetTransform().SetPosition({0, 0, 10});
        auto* movement = GameObject::Create("Mover")->AddComponent<AnimatedMovement>();
        // Automatic start is off, so the trigger has to set the movement going; the two frames
        // before Enter would reveal a start of its own.
        movement->autoStartOn = AnimatedMovement::AutostartEvent::None;
        movement->waypoints = {&a->GetTransform(), &b->GetTransform()};
        trigger->animatedMovements.emplace_back(movement);
        movements.push_back(movement);
    }
    RunFrames(2);
    EXPECT_FALSE(movements[0]->IsPlaying());
    trigger->Enter();
    EXPECT_TRUE(trigger->triggered);
    EXPECT_TRUE(movements[0]->IsPlaying());
    EXPECT_TRUE(movements[1]->IsPlaying());
    // Stopping one movement by hand makes a restart visible: if the second Enter started it again,
    // IsPlaying would be true.
    movements[0]->Stop();
    trigger->Enter();
    EXPECT_FALSE(movements[0]->IsPlaying()) << "a second entry does nothing";
}

// Timeline with a shake of 0.5 s: the blocks follow each other 0.1 s apart, so block 0 falls from
// about 0.6 s and block 2 from about 0.8 s, and a fall of 40 units takes 3 s.
TEST_F(TrackFeaturesTest, FragileBlocksShakeOneAfterAnotherThenFallFortyUnitsInThreeSeconds) {
    GameObject* root = GameObject::Create("Fragile");
    auto* fragile = root->AddComponent<FragileController>();
    fragile->shakeDuration = 0.5f;
    std::vector<GameObject*> blocks;
    for (int i = 0; i < 3; ++i) {
        GameObject* block = GameObject::Create("Block", root);
        block->GetTransform().SetPosition({0, 0, 2.0f * static_cast<float>(i)});
        fragile->blockAnimators.emplace_back(block->AddComponent<engine::Animator>());
        blocks.push_back(block);
    }
    RunFrames(1);
    fragile->StartFragile();
    // Through the stagger and the shake nothing moves.
    ASSERT_TRUE(RunUntil([] { return engine::Time::time >= 0.45; }, 2.0f));
    for (GameObject* block : blocks) EXPECT_FLOAT_EQ(block->GetTransform().GetPosition().y, 0.0f);
    // Block 0 has fallen for 1.4 s by 2.0 s, block 2 only for 1.2 s: the later one is higher.
    ASSERT_TRUE(RunUntil([] { return engine::Time::time >= 2.0; }, 3.0f));
    const float y0 = blocks[0]->GetTransform().GetPosition().y;
    const float y2 = blocks[2]->GetTransform().GetPosition().y;
    EXPECT_LT(y0, y2);
    EXPECT_LT(y2, 0.0f);
    EXPECT_GT(y0, -40.0f);
    // Block 2, the last one, is down at about 0.8 + 3 = 3.8 s. Looking at 4.5 s also shows that
    // the blocks stop at their end height.
    ASSERT_TRUE(RunUntil([] { return engine::Time::time >= 4.5; }, 5.0f));
    for (GameObject* block : blocks) EXPECT_NEAR(block->GetTransform().GetPosition().y, -40.0f, 1e-3f);
}

TEST_F(TrackFeaturesTest, DisablingAFragileControllerStopsTheFall) {
    GameObject* root = GameObject::Create("Fragile");
    auto* fragile = root->AddComponent<FragileController>();
    fragile->shakeDuration = 0.1f;
    GameObject* block = GameObject::Create("Block", root);
    fragile->blockAnimators.emplace_back(block->AddComponent<engine::Animator>());
    RunFrames(1);
    fragile->StartFragile();
    // Waits until the fall is under way, one unit down out of forty. Disabling during the shake
    // would leave the height unchanged for a while anyway and prove little.
    ASSERT_TRUE(RunUntil([&] { return block->GetTransform().GetPosition().y < -1.0f; }, 3.0f));
    fragile->SetEnabled(false);
    const float y = block->GetTransform().GetPosition().y;
    RunFrames(30);
    EXPECT_FLOAT_EQ(block->GetTransform().GetPosition().y, y);
}

// Both ends of a range are excluded: 2.0 lies neither in (0, 2) nor in (2, 5) and drops through to
// the last set, as do 5.0 and 0.0.
TEST_F(TrackFeaturesTest, CollisionFeedbackTakesTheFirstSetWhoseOpenRangeAdmitsTheImpact) {
    ExtendedRigidbody& props = *GameObject::Create("Props")->AddComponent<ExtendedRigidbody>();
    props.collisionSets.resize(3);
    props.collisionSets[0].Name = "soft";
    props.collisionSets[0].minImpact = 0.0f;
    props.collisionSets[0].maxImpact = 2.0f;
    props.collisionSets[1].Name = "hard";
    props.collisionSets[1].minImpact = 2.0f;
    props.collisionSets[1].maxImpact = 5.0f;
    props.collisionSets[2].Name = "any";
    // A minimum and maximum of 0 make a catch-all. It has to stand last, since the first set that
    // admits the impact wins and it would hide the soft and hard sets.
    props.collisionSets[2].minImpact = 0.0f;
    props.collisionSets[2].maxImpact = 0.0f;
    struct Case {
        float impact;
        const char* set;
    };
    for (const Case c :
         {Case{1.0f, "soft"}, Case{2.0f, "any"}, Case{3.0f, "hard"}, Case{5.0f, "any"}, Case{0.0f, "any"}}) {
        const auto* set = props.FindFeedback(c.impact);
        ASSERT_NE(set, nullptr) << c.impact;
        EXPECT_EQ(set->Name, c.set) << c.impact;
    }
    props.collisionSets.pop_back();
    EXPECT_EQ(props.FindFeedback(0.0f), nullptr) << "below every open range and no catch-all";
    EXPECT_EQ(props.FindFeedback(7.0f), nullptr);
}

TEST_F(TrackFeaturesTest, ACrateLandingHardVibratesAndASlowTouchDoesNot) {
    struct Case {
        float dropHeight;
        bool vibrates;
    };
    for (const Case c : {Case{6.0f, true}, Case{0.05f, false}}) {
        SCOPED_TRACE(c.dropHeight);
        Rebuild();
        // The first case does vibrate, so its record has to go before the second case checks that
        // nothing was recorded.
        engine::NativeBridge::ClearRecordedVibrations();
        Ground(-5, 5);
        // Created inactive so that collider, body and collision set are in place before SetActive
        // brings the crate to life.
        GameObject* crate = GameObject::Create("Crate", nullptr, false);
        // The extra 0.5 is the half height of a unit crate, so dropHeight is the gap under it.
        // With gravity near 9.81 it lands at a speed of about 10.8 after 6 units and about 1 after
        // 0.05, on either side of the minimum impact of 3.
        crate->GetTransform().SetPosition({0, 0.5f + c.dropHeight, 0});
        crate->AddComponent<engine::BoxCollider>();
        crate->AddComponent<engine::Rigidbody>();
        auto* feedback = crate->AddComponent<ExtendedRigidbody>();
        feedback->collisionSets.resize(1);
        feedback->collisionSets[0].minImpact = 3.0f;
        feedback->collisionSets[0].maxImpact = 100.0f;
        feedback->collisionSets[0].vibrationType = ExtendedRigidbody::ImpactVibration::Large;
        crate->SetActive(true);
        // Checked before the first step, so activation alone must have found the body and set its
        // spin limit.
        EXPECT_FLOAT_EQ(feedback->body->maxAngularVelocity, 60.0f);
        RunFixedSteps(100);
        EXPECT_EQ(!engine::NativeBridge::RecordedVibrations().empty(), c.vibrates);
    }
}

}  // namespace
