/*
 * Moves a runner through fixed steps on small tracks built in code and compares its speed, path
 * distance and contacts with values worked out by hand. A test lays the track first, then calls
 * MakeRunner and Spawn, and sets special positions or speeds last, because Spawn overwrites
 * physics.position and runs a frame. Physics keeps the path distance in position.x and the height
 * in position.y, while worldPosition and the transform are in world space; on a straight path the
 * distance equals world z. Table tests call Rebuild for each case, so pointers and references from
 * the case before must not be used again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PawnTestSupport.h"
#include "game/pawn/PawnPhysics.h"
#include "game/pawn/Surface.h"

namespace {

using namespace pawn_test;

class PawnPhysicsTest : public PawnFixture {};

TEST_F(PawnPhysicsTest, RunningSpeedOscillatesAroundMaxSpeedAndThePathDistanceAdvancesTwice) {
    Ground(-10, 500);
    StraightPath();
    MakeRunner(0.0f);
    Spawn();
    PawnPhysics& physics = Physics();
    physics.ToggleRunning(true);
    // Starts from rest, which makes the first steps easy to follow: (0 + 50 * 0.02) * (1 - 5 *
    // 0.02) = 0.9, then (0.9 + 1) * 0.9 = 1.71.
    physics.velocity = {0.0f, 0.0f};

    bool above = false, below = false;
    for (int i = 0; i < 120; ++i) {
        const float v0 = physics.velocity.x;
        const float x0 = physics.position.x;
        RunFixedSteps(1);
        ASSERT_TRUE(physics.grounded) << "step " << i;
        // Accelerate only from below the limit, then damp by 5 * speed * dt, always.
        const float expected = (v0 + (v0 < PawnPhysics::MAX_SPEED ? 50.0f * DT : 0.0f)) * (1.0f - 5.0f * DT);
        // Checked against the speed read before this same step, so rounding errors don't add up
        // over the 120 steps.
        ASSERT_NEAR(physics.velocity.x, expected, 1e-4f) << "step " << i;
        // Advanced with the old speed before the change and with the new one after it.
        ASSERT_NEAR(physics.position.x - x0, (v0 + physics.velocity.x) * DT, 1e-4f) << "step " << i;
        // Leaves out the first steps, where the runner is still gaining speed. Otherwise the climb
        // from zero would set `below` without any oscillation.
        if (i > 40) {
            above |= physics.velocity.x > PawnPhysics::MAX_SPEED;
            below |= physics.velocity.x < PawnPhysics::MAX_SPEED;
            EXPECT_NEAR(physics.velocity.x, PawnPhysics::MAX_SPEED, 0.6f);
        }
    }
    EXPECT_TRUE(above && below) << "the speed oscillates around the limit";
    // The body follows the path: its world z is the path distance.
    RunFrames(1);
    EXPECT_NEAR(runner->GetTransform().GetPosition().z, physics.worldPosition.z, 0.2f);
    EXPECT_NEAR(physics.worldPosition.z, physics.position.x, 1e-3f);
}

TEST_F(PawnPhysicsTest, AWallAheadKicksTheRunnerBack) {
    Ground(-50, 100);
    StraightPath();
    // The near face is at z = 10, five units ahead of the runner's start, and the wall is on the
    // default layer, not the ground layer.
    Wall(10.0f);
    MakeRunner(5.0f);
    Spawn();
    PawnPhysics& physics = Physics();
    physics.ToggleRunning(true);
    bool hit = false;
    for (int i = 0; i < 200 && !hit; ++i) {
        RunFixedSteps(1);
        // The flag doubles as the sign that the wall was hit. The loop stops in that very step, so
        // the checks below see the state the hit left behind.
        hit = physics.shouldStopRunningAfterLanding;
    }
    ASSERT_TRUE(hit);
    // The recorded point is a path distance. It has to lie before the wall's face at 10, and no
    // further back than the probe length plus one unit of slack.
    EXPECT_GT(physics.wallKickbackPosition, 9.0f - PawnPhysics::WALL_PROBE_LENGTH);
    EXPECT_LT(physics.wallKickbackPosition, 10.0f);
    // The hit replaces the velocity with the configured {-4, 4} rather than adding to it, so
    // neither the running speed nor friction shows in the result.
    EXPECT_EQ(physics.velocity, physics.wallKickbackForce);
    RunFixedSteps(1);
    EXPECT_FALSE(physics.grounded) << "the kickback lifts the runner";
    EXPECT_LT(physics.velocity.x, 0.0f) << "moving back after the hit";
    EXPECT_LT(physics.position.x, physics.wallKickbackPosition);
}

TEST_F(PawnPhysicsTest, WallsAreProbedOnlyInTheDirectionOfTravel) {
    struct Case {
        const char* name;
        float speed;
        bool wallHit;
        Vector2 after;  // velocity after the step (grounded, not running)
    };
    // Friction factor of one grounded step: 1 - 5 * 0.02 = 0.9.
    const float damped = 1.0f - 5.0f * DT;
    // In the first case friction comes before the bounce: -2 * 0.9 = -1.8, times -0.2 gives 0.36
    // forward, and the downward -1 becomes 0.2 by the same factor. In the second the zero x speed
    // stays zero, but the upward 0.2 shows that the wall behind was found. In the third the
    // kickback force replaces the speed altogether.
    const std::vector<Case> cases = {
        {"moving back: the wall behind bounces it weakly forward",
         -2.0f,
         false,
         {-2.0f * damped * -0.2f, -1.0f * -0.2f}},
        {"standing still probes behind too", 0.0f, false, {0.0f, 0.2f}},
        {"moving forward: the wall ahead kicks it back", 2.0f, true, {-4.0f, 4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        Ground(-50, 100);
        StraightPath();
        Wall(-11.0f);  // near face behind the runner at z = -10
        Wall(-9.0f);   // near face ahead at z = -9
        // Stands 0.5 from both faces, so distance can't decide which wall is found; the direction
        // of travel has to.
        MakeRunner(-9.5f);
        Spawn();
        PawnPhysics& physics = Physics();
        physics.velocity = {c.speed, 0.0f};
        const float x0 = physics.position.x;
        RunFixedSteps(1);
        EXPECT_EQ(physics.shouldStopRunningAfterLanding, c.wallHit);
        EXPECT_NEAR(physics.velocity.x, c.after.x, 1e-4f);
        EXPECT_NEAR(physics.velocity.y, c.after.y, 1e-4f);
        // One half of the move uses the speed before the step and the other the speed after the
        // bounce. For the kickback case that is (2 - 4) * 0.02 = -0.04, so the runner already ends
        // up behind its start.
        EXPECT_NEAR(physics.position.x, x0 + (c.speed + c.after.x) * DT, 1e-4f);
    }
}

TEST_F(PawnPhysicsTest, StopAfterLandingOnlyWhenLandingBehindTheHitPoint) {
    struct Case {
        const char* name;
        float hitOffset;  // hit point relative to the landing position
        bool stillRunning;
    };
    const std::vector<Case> cases = {
        {"landed behind the hit", 2.0f, false},
        {"landed beyond the hit", -2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        Ground(-50, 100);
        StraightPath();
        MakeRunner(0.0f);
        Spawn();
        PawnPhysics& physics = Physics();
        physics.ToggleRunning(true);
        // Called directly, with no wall on the track, to arm the stop-after-landing flag.
        physics.WallHit({0, 1, 0}, false, 0, false, true);
        // Moves the hit point by hand. With an offset of 2 it lies ahead of the runner, who
        // therefore lands behind it and stops; with -2 it lies behind, and the run goes on.
        physics.wallKickbackPosition = physics.position.x + c.hitOffset;
        ASSERT_TRUE(physics.shouldStopRunningAfterLanding);
        // A small hop of its own replaces the speed set by the hit, so the landing place doesn't
        // depend on the kickback.
        physics.velocity = {0.0f, 2.0f};
        // Being grounded is not enough to end the loop, as the runner may still carry that state
        // from before the hop. A downward speed as well marks the real landing.
        for (int i = 0; i < 100 && !(physics.grounded && physics.velocity.y < 0.0f); ++i) RunFixedSteps(1);
        ASSERT_TRUE(physics.grounded);
        EXPECT_EQ(physics.running, c.stillRunning);
        EXPECT_FALSE(physics.shouldStopRunningAfterLanding);
    }
}

TEST_F(PawnPhysicsTest, GroundIsCapturedOnlyWhenFallingAndWithinTheToleranceBelowTheFeet) {
    struct Case {
        const char* name;
        float groundHeight;  // runner feet at 1.0
        float verticalSpeed;
        bool grounded;
    };
    // The feet are at 1.0. Ground at 0.95 is 0.05 below and gets captured; ground at 0.8 is 0.2
    // below, and falling at 0.1 covers just 0.002 in a step, so it stays out of reach. Ground at
    // 1.5 is above the feet and still captures a falling runner, whereas a rising one is left
    // alone even with the ground level with its feet.
    const std::vector<Case> cases = {
        {"ground just below the feet, falling", 0.95f, -1.0f, true},
        {"ground at the feet, rising", 1.0f, 0.5f, false},
        {"ground a little above the feet, falling", 1.5f, -1.0f, true},
        {"ground more than 0.1 below the feet", 0.8f, -0.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        // Without gravity the vertical speed of the case reaches the ground check unchanged. It
        // must be set after Rebuild, which puts the normal gravity back.
        engine::Physics::gravity = {0, 0, 0};
        Ground(-50, 100, c.groundHeight);
        StraightPath();
        MakeRunner(0.0f);
        runner->GetTransform().SetPosition({0, 1.0f, 0});
        Spawn();
        PawnPhysics& physics = Physics();
        // The frame inside Spawn can run fixed steps of its own, so position, contact and speed
        // are set again right before the step that is measured.
        physics.position = {0.0f, 1.0f};
        physics.grounded = false;
        physics.velocity = {0.0f, c.verticalSpeed};
        RunFixedSteps(1);
        EXPECT_EQ(physics.grounded, c.grounded);
        if (c.grounded) {
            EXPECT_NEAR(physics.position.y, c.groundHeight + physics.velocity.y * DT, 1e-3f)
                << "snapped to the hit, then moved by the grounded speed";
            EXPECT_FLOAT_EQ(physics.velocity.y, PawnPhysics::GROUNDED_Y_VELOCITY);
        }
    }
}

TEST_F(PawnPhysicsTest, AGroundSurfaceGetsStayEveryStepAndLandingOnce) {
    engine::BoxCollider* ground = Ground(-50, 100);
    auto* surface = ground->GetGameObject().AddComponent<Surface>();
    // Pushes along the path with 10 * 0.02 = 0.2 of speed per step. Starting from zero, friction
    // would leave 0.2 * 0.9 = 0.18.
    surface->pawnForce = {10.0f, 0.0f};
    StraightPath();
    MakeRunner(0.0f);
    Spawn();
    PawnPhysics& physics = Physics();
    RunFixedSteps(1);
    ASSERT_TRUE(physics.grounded);
    EXPECT_EQ(physics.groundSurface.Get(), surface);
    // Read after the first step, which has already found the surface, so the next step can be
    // predicted from this speed alone.
    const float v0 = physics.velocity.x;
    RunFixedSteps(1);
    // The surface pushes by force * dt inside the probe, before the ground friction of the same step.
    EXPECT_NEAR(physics.velocity.x, (v0 + 10.0f * DT) * (1.0f - 5.0f * DT), 1e-4f);
}

TEST_F(PawnPhysicsTest, RailsCaptureInTheirBandWhileDescendingAndGrindingEndsOnlyOutsideTheGroup) {
    struct Case {
        const char* name;
        float pivotAboveRail;
        float verticalSpeed;
        bool grinds;
    };
    // Heights are those of the falling-pole pivot relative to the rail. The cases place the upper
    // limit of the band between 0.45 and 0.6 and the lower one between -0.3 and -0.2. The last
    // case sits right on the rail and is refused because of its upward speed.
    const std::vector<Case> cases = {
        {"inside the top of the band", 0.45f, -1.0f, true},    {"above the band", 0.6f, -1.0f, false},
        {"inside the bottom of the band", -0.2f, -1.0f, true}, {"below the band", -0.3f, -1.0f, false},
        {"in the band but rising", 0.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        engine::Physics::gravity = {0, 0, 0};
        StraightPath();
        Rails(5.0f, 30.0f, {{0, 3, 5}, {0, 3, 30}});
        MakeRunner(10.0f);
        Spawn();
        PawnPhysics& physics = Physics();
        // Must match the local height that MakeRunner gives the falling-pole pivot. For the first
        // case the feet go to 3 + 0.45 - 1.9 = 1.55.
        const float pivotHeight = 1.9f;
        const float feet = 3.0f + c.pivotAboveRail - pivotHeight;
        runner->GetTransform().SetPosition({0, feet, 10.0f});
        physics.position = {10.0f, feet};
        physics.grounded = false;
        physics.velocity = {0.0f, c.verticalSpeed};
        RunFixedSteps(1);
        // Group membership and rail height follow from the path distance, so they hold for the
        // cases that miss the rail too; grinding alone depends on the band.
        EXPECT_TRUE(physics.isInRailGroup);
        EXPECT_NEAR(physics.currentRailHeight, 3.0f, 1e-4f);
        EXPECT_EQ(physics.railGrinding, c.grinds);
    }

    // Once on, grinding holds while the rail drops away from the band and ends past the group's end.
    Rebuild();
    StraightPath();
    // Level at 3 up to distance 20, then a drop of 8 within one unit, then level at -5. The drop
    // takes the rail far outside the capture band within a few steps.
    Rails(5.0f, 30.0f, {{0, 3, 5}, {0, 3, 20}, {0, -5, 21}, {0, -5, 30}});
    MakeRunner(10.0f);
    Spawn();
    PawnPhysics& physics = Physics();
    // Feet at 1.1 put the pivot at 3.0, exactly on the rail, and the slight downward speed set
    // below allows the capture.
    runner->GetTransform().SetPosition({0, 1.1f, 10.0f});
    physics.position = {10.0f, 1.1f};
    physics.grounded = false;
    physics.velocity = {4.0f, -0.5f};
    RunFixedSteps(1);
    ASSERT_TRUE(physics.railGrinding);
    bool droppedWithTheRail = false;
    // Has no step limit: it ends because the forward speed carries the runner along the rails to
    // the end of the group at 30.
    while (physics.position.x < 30.0f) {
        RunFixedSteps(1);
        // The last 0.1 is left out, so the state right at the group's end isn't pinned down.
        if (physics.position.x < 29.9f) {
            ASSERT_TRUE(physics.railGrinding) << "at " << physics.position.x;
            EXPECT_FLOAT_EQ(physics.velocity.y, 0.0f);
        }
        // Along the lower rail the feet should be at -5 - 1.9 = -6.9, so passing -6 shows that the
        // runner went down with it.
        droppedWithTheRail |= physics.position.y < -6.0f;
    }
    EXPECT_TRUE(droppedWithTheRail) << "the runner hangs 1.9 below the rail";
    // The loop ends as soon as a step reaches 30; this further step starts past the end and leaves
    // the group.
    RunFixedSteps(1);
    EXPECT_FALSE(physics.isInRailGroup);
    EXPECT_FALSE(physics.railGrinding);
}

TEST_F(PawnPhysicsTest, OverlappingRailGroupsTheFirstInTheLevelListWins) {
    StraightPath();
    // Rails appends to the level's list, so creation order is list order. Both groups cover
    // distance 10, and their heights, 2 and 6, tell which one was taken.
    RailGroup* first = Rails(5.0f, 20.0f, {{0, 2, 5}, {0, 2, 20}});
    Rails(0.0f, 40.0f, {{0, 6, 0}, {0, 6, 40}});
    MakeRunner(10.0f);
    Spawn();
    RunFixedSteps(1);
    EXPECT_EQ(Physics().currentRailGroup.Get(), first);
    EXPECT_NEAR(Physics().currentRailHeight, 2.0f, 1e-4f);
}

TEST_F(PawnPhysicsTest, VoidKillsBelowTheLevelOrBehindAVoidPlane) {
    struct Case {
        const char* name;
        bool voidPlane;
        float height;
        bool dies;
    };
    // Without void points the limit lies between 1.9 and 2.1 below zero, the height of both path
    // and pattern end. With a void plane the height no longer counts: the runner dies at 50 when
    // behind the plane and lives at -100 when in front of it.
    const std::vector<Case> cases = {
        {"no void points, above the margin", false, -1.9f, false},
        {"no void points, below the margin", false, -2.1f, true},
        {"behind a void plane, high up", true, 50.0f, true},
        {"in front of the void plane, low", true, -100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        engine::Physics::gravity = {0, 0, 0};
        StraightPath();
        GameObject* patternObject = GameObject::Create("Pattern", nullptr, false);
        auto* pattern = patternObject->AddComponent<Pattern>();
        GameObject* end = GameObject::Create("End", patternObject);
        end->GetTransform().SetPosition({0, 0, 500});
        pattern->endPoint = &end->GetTransform();
        if (c.voidPlane) {
            // A plane facing back along the path at z = 20: the runner at z = 25 is behind it.
            GameObject* v = GameObject::Create("Void", patternObject);
            // The sign of the height picks the side: for 50 the plane is at 20 and the runner at
            // 25 has passed it, for -100 it is at 30, still ahead.
            v->GetTransform().SetPosition({0, 0, c.height > 0 ? 20.0f : 30.0f});
            // Turns the object's up axis from +y to -z, back towards the oncoming runner.
            v->GetTransform().SetRotation(engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f));
            pattern->voidPoints.emplace_back(&v->GetTransform());
        }
        patternObject->SetActive(true);
        level->currentLevelPatterns = {pattern};
        level->currentPattern = pattern;
        level->currentLevelPatternPresent = true;
        MakeRunner(25.0f);
        Spawn();
        // Transform and path state are moved together, as the two are stored separately. Path
        // distance 25 is world z 25 here.
        runner->GetTransform().SetPosition({0, c.height, 25.0f});
        Physics().position = {25.0f, c.height};
        Physics().grounded = false;
        RunFixedSteps(1);
        EXPECT_EQ(!player->IsPawnAlive(), c.dies);
        EXPECT_EQ(counter->deaths, c.dies ? 1 : 0);
    }
}

TEST_F(PawnPhysicsTest, SeveralDeathsInOneStepKillOnce) {
    StraightPath();
    level->currentLevelPatternPresent = true;
    MakeRunner(0.0f);
    Spawn();
    auto* manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    RunFrames(1);
    // Set after the frame above, so that the change to GameOver checked below starts from a known
    // state.
    manager->currentGameState = GameState::Gameplay;
    // A deadly obstacle already killed the runner this step; the void check then finds it below the level.
    Physics().position = {0.0f, -50.0f};
    runner->GetTransform().SetPosition({0, -50, 0});
    // Both deaths are sent directly with no step in between. The second must change nothing, so
    // the counter stays at 1.
    player->Death(Pawn::DeathType::Saws);
    player->Death(Pawn::DeathType::Fell);
    EXPECT_FALSE(player->IsPawnAlive());
    EXPECT_EQ(counter->deaths, 1);
    EXPECT_EQ(manager->currentGameState, GameState::GameOver);
    EXPECT_FALSE(Physics().collider->IsEnabled());
    const Vector2 frozen = Physics().position;
    RunFixedSteps(3);
    EXPECT_EQ(Physics().position, frozen) << "a dead pawn no longer steps";
}

TEST_F(PawnPhysicsTest, PathNodesAdvanceOneAtATimeAndTheRunnerTurnsAlongThePath) {
    // Straight ahead for 10, then a right turn along +x.
    Ground(-50, 100);
    auto* a = Node({0, 0, 0}, 0.0f);
    auto* b = Node({0, 0, 10}, 10.0f);
    auto* c = Node({10, 0, 10}, 20.0f);
    LinkPath({a, b, c});
    GameObject* slab = GameObject::Create("Side");
    slab->SetLayer(GROUND_LAYER);
    slab->GetTransform().SetPosition({20, -0.5f, 10});
    // Spans x from -10 to 50 at the same height as the main ground, which is just 6 wide; without
    // it the runner would have no ground after the turn.
    slab->AddComponent<engine::BoxCollider>()->size = {60, 1, 6};
    MakeRunner(0.0f);
    Spawn();
    PawnPhysics& physics = Physics();
    EXPECT_EQ(physics.previousPathNode.Get(), a);
    EXPECT_EQ(physics.nextPathNode.Get(), b);
    physics.ToggleRunning(true);
    while (physics.position.x < 15.0f) RunFixedSteps(1);
    EXPECT_EQ(physics.previousPathNode.Get(), b);
    EXPECT_EQ(physics.nextPathNode.Get(), c);
    // On the second leg distance 15 is world (5, 10): z stays at the node's 10, and x is the
    // distance beyond that node.
    EXPECT_NEAR(physics.worldPosition.z, 10.0f, 1e-3f);
    EXPECT_NEAR(physics.worldPosition.x, physics.position.x - 10.0f, 1e-3f);
    // The turn takes time, so the test asks for more than 30 degrees and not for the full 90.
    EXPECT_GT(physics.direction, 30.0f) << "turning towards +x";
    while (physics.position.x < 30.0f) RunFixedSteps(1);
    EXPECT_EQ(physics.previousPathNode.Get(), c);
    EXPECT_EQ(physics.nextPathNode.Get(), nullptr);
    // Past the last node only the height follows the path state; the body keeps its horizontal position.
    RunFrames(1);
    // Taken after a frame, so the transform is up to date before the ten steps that must not move
    // it sideways or forwards.
    const Vector3 parked = runner->GetTransform().GetPosition();
    RunFixedSteps(10);
    EXPECT_NEAR(runner->GetTransform().GetPosition().x, parked.x, 1e-3f);
    EXPECT_NEAR(runner->GetTransform().GetPosition().z, parked.z, 1e-3f);
    EXPECT_GT(physics.position.x, 30.0f);
}

TEST_F(PawnPhysicsTest, AWallKnockBackJustPastANodeStepsBackOneNodeAndTheRunnerFollowsThePath) {
    // A node at 10 and a wall just past it: the kickback carries the runner back over the node.
    Ground(-50, 100);
    auto* a = Node({0, 0, 0}, 0.0f);
    auto* b = Node({0, 0, 10}, 10.0f);
    auto* c = Node({0, 0, 30}, 30.0f);
    LinkPath({a, b, c});
    // One unit past the node at 10, close enough for the kickback to carry the runner back across
    // it.
    Wall(11.0f);
    MakeRunner(0.0f);
    Spawn();
    PawnPhysics& physics = Physics();
    physics.ToggleRunning(true);
    for (int i = 0; i < 400 && !physics.shouldStopRunningAfterLanding; ++i) RunFixedSteps(1);
    ASSERT_TRUE(physics.shouldStopRunningAfterLanding) << "the wall was hit";
    EXPECT_EQ(physics.previousPathNode.Get(), b);
    EXPECT_EQ(physics.nextPathNode.Get(), c);
    for (int i = 0; i < 200 && physics.position.x >= 10.0f; ++i) RunFixedSteps(1);
    ASSERT_LT(physics.position.x, 10.0f) << "knocked back over the node";
    // The loop stops once the distance is below 10; one more step gives the node pair time to
    // follow.
    RunFixedSteps(1);
    EXPECT_EQ(physics.previousPathNode.Get(), a);
    EXPECT_EQ(physics.nextPathNode.Get(), b);
    // The world position is now worked out from the first leg again and still agrees with the
    // distance.
    EXPECT_NEAR(physics.worldPosition.z, physics.position.x, 1e-3f);
    // Behind the hit point at landing: the runner stops there, between the first two nodes.
    for (int i = 0; i < 200 && !physics.grounded; ++i) RunFixedSteps(1);
    EXPECT_FALSE(physics.running);
    EXPECT_EQ(physics.previousPathNode.Get(), a);
}

TEST_F(PawnPhysicsTest, PassingThePatternEndCompletesIt) {
    Ground(-50, 100);
    StraightPath();
    std::vector<Pattern*> patterns;
    for (int i = 0; i < 2; ++i) {
        GameObject* go = GameObject::Create("Pattern" + std::to_string(i), nullptr, false);
        auto* pattern = go->AddComponent<Pattern>();
        GameObject* end = GameObject::Create("End", go);
        // The pattern ends lie at 8 and 16, so the distances used below, 7.5, 9 and 17, fall on
        // either side of them.
        end->GetTransform().SetPosition({0, 0, 8.0f * static_cast<float>(i + 1)});
        pattern->endPoint = &end->GetTransform();
        go->SetActive(true);
        patterns.push_back(pattern);
        level->currentLevelPatterns.emplace_back(pattern);
    }
    // Set by hand because the patterns are put into the list directly; the second one is thereby
    // the last.
    level->currentLevelPatternsCount = 2;
    level->currentPattern = patterns[0];
    level->currentLevelPatternPresent = true;
    MakeRunner(0.0f);
    Spawn();
    Physics().ToggleRunning(true);
    while (Physics().position.x < 7.5f) RunFixedSteps(1);
    EXPECT_EQ(level->currentPatternIndex, 0);
    while (Physics().position.x < 9.0f) RunFixedSteps(1);
    EXPECT_EQ(level->currentPatternIndex, 1);
    while (Physics().position.x < 17.0f) RunFixedSteps(1);
    EXPECT_TRUE(level->lastPatternCompleted);
}

TEST_F(PawnPhysicsTest, WallHitCutsAlternatelyAtBaseAndTipDownToTheMinimum) {
    struct Case {
        int pieces;
        int reduceBy;
        int left;
    };
    // The pole never goes below six pieces here: 7 less 3 stops at 6, a pole of 6 loses nothing,
    // and 10 less 3 leaves 7. Reducing by 0 keeps all 9.
    const std::vector<Case> cases = {{7, 3, 6}, {10, 3, 7}, {6, 3, 6}, {9, 0, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pieces) + " pieces, reduce by " + std::to_string(c.reduceBy));
        Rebuild();
        Ground(-50, 100);
        StraightPath();
        MakeRunner(0.0f, c.pieces);
        Spawn();
        // Remembered before the hit, as the indices shift once pieces are cut from the base.
        const engine::Ref<PolePiece> third = pole->PolePieces()[2];
        const engine::Ref<PolePiece> beforeTip = pole->PolePieces()[static_cast<std::size_t>(c.pieces - 2)];
        Physics().WallHit({0, 1, 1}, true, c.reduceBy, false, false);
        EXPECT_EQ(pole->PolePieceCount(), c.left);
        // The kickback applies in the cases that cut no piece as well.
        EXPECT_EQ(Physics().velocity, player->physics.obstacleKickbackForce);
        // Just the ten-piece case loses three. Cuts at base, tip and base remove the old pieces 0,
        // 9 and 1, leaving old piece 2 in front and old piece 8 at the back.
        if (c.pieces - c.left == 3) {
            EXPECT_EQ(pole->PolePieces().front(), third) << "two base cuts around one tip cut";
            EXPECT_EQ(pole->PolePieces().back(), beforeTip);
        }
    }
}

}  // namespace
