#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PawnTestSupport.h"
#include "engine/platform/NativeBridge.h"
#include "game/flow/Save.h"
#include "game/haptics/Vibration.h"
#include "game/haptics/VibrationEffects.h"
#include "game/pawn/Obstacle.h"
#include "game/pawn/PawnPowerups.h"
#include "game/pickups/InvincibilityPowerUp.h"

namespace {

using namespace pawn_test;

class TrackObstacleTest : public PawnFixture {
protected:
    void SetUp() override {
        PawnFixture::SetUp();
        engine::NativeBridge::ClearRecordedVibrations();
        Save::settingsData.vibrationsEnabled = true;
        Vibration::enabled = true;
        GameObject::Create("VibrationEffects")->AddComponent<VibrationEffects>();
    }

    /// A runner with `pieces` pieces standing still on a long flat track, some time after the start.
    void StandingRunner(int pieces) {
        Ground(-100, 100);
        StraightPath();
        MakeRunner(0.0f);
        Spawn();
        while (pole->PolePieceCount() < pieces) pole->AddPiece(true, true);
        RunFixedSteps(20);
        ASSERT_EQ(pole->PolePieceCount(), pieces);
        ASSERT_TRUE(Physics().grounded);
    }
    /// A tall obstacle trigger around the runner that it can't get out of within a second.
    Obstacle* ObstacleAroundRunner() {
        GameObject* go = GameObject::Create("Obstacle");
        go->GetTransform().SetPosition(runner->GetTransform().GetPosition() + Vector3(0, 0, 2));
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {6.0f, 30.0f, 60.0f};
        return go->AddComponent<Obstacle>();
    }
};

TEST_F(TrackObstacleTest, AContinuedTouchHitsOncePerDelayAndCutsDownToTheMinimum) {
    StandingRunner(12);
    Obstacle* obstacle = ObstacleAroundRunner();
    std::vector<double> hits;
    std::vector<int> piecesAfterHit;
    float lastCollision = obstacle->collisionTime;
    for (int i = 0; i < 40; ++i) {
        RunFixedSteps(1);
        if (obstacle->collisionTime != lastCollision) {
            lastCollision = obstacle->collisionTime;
            hits.push_back(obstacle->collisionTime);
            piecesAfterHit.push_back(pole->PolePieceCount());
            // Contacts are reported after the physics step, so the step ends with the obstacle's kickback.
            EXPECT_EQ(Physics().velocity, Physics().obstacleKickbackForce);
        }
    }
    // 0.8 s of contact with a 0.1 s delay: a hit every five or six steps, never two close together.
    ASSERT_GE(hits.size(), 6u);
    ASSERT_LE(hits.size(), 9u);
    for (std::size_t k = 1; k < hits.size(); ++k) {
        EXPECT_GE(hits[k] - hits[k - 1], obstacle->collisionDelay - 1e-4) << "hit " << k;
        EXPECT_LE(hits[k] - hits[k - 1], obstacle->collisionDelay + DT + 1e-4) << "hit " << k;
    }
    // Three pieces per hit, never below the runner's minimum of six.
    EXPECT_EQ(piecesAfterHit[0], 9);
    EXPECT_EQ(piecesAfterHit[1], 6);
    EXPECT_EQ(piecesAfterHit.back(), 6);
    EXPECT_TRUE(player->IsPawnAlive());
    EXPECT_EQ(engine::NativeBridge::RecordedVibrations().size() >= hits.size(), true) << "a vibration per hit";
}

TEST_F(TrackObstacleTest, OnlyTheRunnerLayerCountsAndWithinTheDelayNothingHappens) {
    StandingRunner(12);
    Obstacle* obstacle = ObstacleAroundRunner();
    // Something else on another layer (a fallen pole piece) touching the obstacle is ignored.
    GameObject* other = GameObject::Create("Other");
    other->SetLayer(12);
    auto* otherBox = other->AddComponent<engine::BoxCollider>();
    obstacle->HandleContact(otherBox);
    EXPECT_EQ(obstacle->collisionTime, 0.0f);
    EXPECT_EQ(pole->PolePieceCount(), 12);

    obstacle->HandleContact(Physics().collider.Get());
    ASSERT_GT(obstacle->collisionTime, 0.0f);
    EXPECT_EQ(pole->PolePieceCount(), 9);
    obstacle->HandleContact(Physics().collider.Get());
    EXPECT_EQ(pole->PolePieceCount(), 9) << "a second touch within the delay does nothing";
}

TEST_F(TrackObstacleTest, AnInvincibleRunnerPassesWithoutAnyEffectButTheVoidStillKills) {
    StandingRunner(12);
    InvincibilityPowerUp invincibility;
    invincibility.duration = 5.0f;
    invincibility.Apply(player);
    ASSERT_TRUE(InvincibilityPowerUp::PawnIsInvincible(player));
    engine::NativeBridge::ClearRecordedVibrations();
    Obstacle* obstacle = ObstacleAroundRunner();
    Tribbon::remoteConfig.deathOnObstacleCollision = 1;
    const Vector2 velocity = Physics().velocity;
    RunFixedSteps(20);
    EXPECT_TRUE(player->IsPawnAlive());
    EXPECT_EQ(obstacle->collisionTime, 0.0f);
    EXPECT_EQ(pole->PolePieceCount(), 12);
    EXPECT_NEAR(Physics().velocity.x, velocity.x, 1e-4f) << "no kickback";
    EXPECT_TRUE(engine::NativeBridge::RecordedVibrations().empty()) << "not even a vibration";

    // Below the level the invincible runner dies all the same.
    level->currentLevelPatternPresent = true;
    Physics().position = {0.0f, -50.0f};
    Physics().grounded = false;
    runner->GetTransform().SetPosition({0, -50, 0});
    RunFixedSteps(1);
    EXPECT_FALSE(player->IsPawnAlive());
    EXPECT_EQ(counter->deaths, 1);
}

TEST_F(TrackObstacleTest, OnlyTheDeadlySwitchValueOneKillsOnTheFirstTouch) {
    struct Case {
        int deathOnObstacleCollision;
        bool dies;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.deathOnObstacleCollision);
        Rebuild();
        GameObject::Create("VibrationEffects")->AddComponent<VibrationEffects>();
        StandingRunner(12);
        Tribbon::remoteConfig.deathOnObstacleCollision = c.deathOnObstacleCollision;
        ObstacleAroundRunner();
        RunFixedSteps(2);
        EXPECT_EQ(player->IsPawnAlive(), !c.dies);
        EXPECT_EQ(counter->deaths, c.dies ? 1 : 0);
        // A bounce cuts pieces; a death takes the whole pole off instead.
        if (!c.dies) {
            EXPECT_EQ(pole->PolePieceCount(), 9);
        }
    }
}

}  // namespace
