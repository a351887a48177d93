/*
 * Checks the runner's pole moves, which are vault, glide with its fly-up lift, and pole pose
 * changes, by advancing fixed steps and reading the state in between. Actions are requested
 * through SetActionType, which returns false when the present state does not allow them; the
 * running action then drives the physics velocity, the pole mode and the number of pole pieces. An
 * action steps before the physics, so it reacts to a landing one step later. Tests build ground,
 * path and runner in that order and wait for the landing delay to pass before the first vault.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PawnTestSupport.h"
#include "game/pawn/GlidingAction.h"
#include "game/pawn/PawnAcrobaticsSystem.h"
#include "game/pawn/PoleSpinEffect.h"

namespace {

using namespace pawn_test;

class PawnAcrobaticsTest : public PawnFixture {
protected:
    /// A grounded runner on a long flat track, past the landing delay.
    void Standing(int pieces, float pieceLength = 0.5f) {
        // Fixed steps rather than frames are used from here on, so results do not depend on a
        // frame rate.
        Ground(-50, 500);
        StraightPath();
        MakeRunner(0.0f, pieces, pieceLength);
        Spawn();
        RunFixedSteps(10);
        // A failed assertion only leaves this helper; the calling test goes on.
        ASSERT_TRUE(Physics().grounded);
    }
    /// Vaults and follows the runner to the top of its flight; returns the highest feet height.
    float VaultApex() {
        // An expectation and not an assertion, because a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(Acrobatics().SetActionType(Action::Vaulting, false));
        float apex = Physics().position.y;
        for (int i = 0; i < 300; ++i) {
            RunFixedSteps(1);
            apex = std::max(apex, Physics().position.y);
            // Contact in the first six steps is ignored, so the take-off cannot pass for the
            // landing.
            if (Physics().grounded && i > 5) break;
        }
        return apex;
    }
};

TEST_F(PawnAcrobaticsTest, TheVaultClimbsUntilAPoleLengthFromThePlantedEndThenKicksAgain) {
    Standing(6);
    PawnAcrobaticsSystem& acrobatics = Acrobatics();
    // Taken before the vault, since the planting point is measured from where the runner stood.
    const Vector3 feet = runner->GetTransform().GetPosition();
    ASSERT_TRUE(acrobatics.SetActionType(Action::Vaulting, false));
    EXPECT_EQ(acrobatics.actionType, Action::Vaulting);
    EXPECT_EQ(acrobatics.poleMode, Mode::Vaulting);
    EXPECT_FLOAT_EQ(Physics().velocity.y, PawnAcrobaticsSystem::VAULT_CLIMB_SPEED);
    EXPECT_FALSE(Physics().grounded);
    EXPECT_NEAR(acrobatics.poleVaultingPoint.z, feet.z + 0.5f, 1e-3f) << "planted half a unit ahead";

    int climbSteps = 0;
    // The limit of 100 steps turns a vault that does not end into a failure of the assertion after
    // the loop.
    while (acrobatics.actionType == Action::Vaulting && climbSteps < 100) {
        const engine::Transform* centre = player->graphics.centerPivot.Get();
        const float distance = Vector3::Distance(acrobatics.poleVaultingPoint, centre->GetPosition());
        // The pole is 6 * 0.5 = 3 long, so the pivot may be at most 4 from the planted end while
        // climbing; the extra unit is tolerance.
        EXPECT_LE(distance, pole->length + 1.0f) << "ends once it is a pole's length away";
        EXPECT_FLOAT_EQ(Physics().velocity.y, PawnAcrobaticsSystem::VAULT_CLIMB_SPEED) << "no gravity while climbing";
        RunFixedSteps(1);
        ++climbSteps;
    }
    ASSERT_EQ(acrobatics.actionType, Action::Default);
    EXPECT_GT(climbSteps, 1);
    // The second kick, then this step's gravity (the pole action steps before the physics).
    EXPECT_NEAR(Physics().velocity.y, PawnAcrobaticsSystem::VAULT_END_JUMP_POWER + engine::Physics::gravity.y * DT,
                1e-4f);
    EXPECT_EQ(acrobatics.poleMode, Mode::Falling);
}

TEST_F(PawnAcrobaticsTest, TheEndOfAVaultCutsThePartOfThePoleBelowTheRunner) {
    struct Case {
        int pieces, minPieces;
        bool cut;
    };
    // Twelve pieces with a minimum of six may end with anything from 6 to 11. The other two cases
    // must keep their full count.
    const Case cases[] = {
        {12, 6, true},
        {6, 6, false},  // never below the pawn's minimum
        {3, 2, false},  // a pole of three pieces or fewer is not cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pieces) + " pieces, minimum " + std::to_string(c.minPieces));
        // Each case starts from a rebuilt scene, so ground, path and runner have to be made again
        // after this.
        Rebuild();
        Ground(-50, 500);
        StraightPath();
        MakeRunner(0.0f, c.pieces, 0.5f, c.minPieces);
        Spawn();
        RunFixedSteps(10);
        ASSERT_EQ(pole->PolePieceCount(), c.pieces);
        // A copy, because the pole's own list shrinks with the cut. The order runs from the base
        // at index 0 to the tip, so an index in it tells where a removed piece sat.
        const std::vector<engine::Ref<PolePiece>> before(pole->PolePieces().begin(), pole->PolePieces().end());
        ASSERT_TRUE(Acrobatics().SetActionType(Action::Vaulting, false));
        for (int i = 0; i < 100 && Acrobatics().actionType == Action::Vaulting; ++i) RunFixedSteps(1);
        ASSERT_EQ(Acrobatics().actionType, Action::Default);
        const int left = pole->PolePieceCount();
        if (!c.cut) {
            EXPECT_EQ(left, c.pieces);
            continue;
        }
        EXPECT_LT(left, c.pieces);
        EXPECT_GE(left, c.minPieces);
        // The cut starts at the piece below the runner and goes towards the base (down to the minimum): the
        // pieces above the runner stay, and the removed ones are one run of neighbours ending there.
        std::vector<int> removed;
        for (int b = 0; b < c.pieces; ++b) {
            const auto& now = pole->PolePieces();
            if (std::none_of(now.begin(), now.end(),
                             [&](const auto& p) { return p.Get() == before[static_cast<std::size_t>(b)].Get(); }))
                removed.push_back(b);
        }
        ASSERT_EQ(static_cast<int>(removed.size()), c.pieces - left);
        // Indices are gathered in rising order, so neighbours satisfy this: 2, 3, 4 gives 4 - 2 +
        // 1 = 3 for three pieces, while 2, 4 would give 3 for two.
        EXPECT_EQ(removed.back() - removed.front() + 1, static_cast<int>(removed.size())) << "one run of pieces";
        EXPECT_LT(removed.back(), c.pieces - 1) << "the tip above the runner stays";
        EXPECT_TRUE(before[static_cast<std::size_t>(removed.back())]->Detached());
    }
}

TEST_F(PawnAcrobaticsTest, ALongerPoleVaultsHigher) {
    std::vector<float> apexes;
    // With half-unit pieces the poles are 3, 5 and 8 long.
    for (int pieces : {6, 10, 16}) {
        Rebuild();
        Standing(pieces);
        apexes.push_back(VaultApex());
    }
    EXPECT_LT(apexes[0], apexes[1]);
    EXPECT_LT(apexes[1], apexes[2]);
}

TEST_F(PawnAcrobaticsTest, AVaultEndsAtOnceWhenThePoleIsShorterThanTheReach) {
    Standing(6, 0.1f);  // 0.6 long: the centre pivot is already farther away
    ASSERT_TRUE(Acrobatics().SetActionType(Action::Vaulting, false));
    RunFixedSteps(1);
    EXPECT_EQ(Acrobatics().actionType, Action::Default);
    // The end kick replaces the climb speed instead of adding to it; otherwise the climb speed
    // would still be part of this value.
    EXPECT_NEAR(Physics().velocity.y, PawnAcrobaticsSystem::VAULT_END_JUMP_POWER + engine::Physics::gravity.y * DT,
                1e-4f)
        << "only the two kicks";
}

TEST_F(PawnAcrobaticsTest, AVaultIsRefusedWithinATenthOfASecondOfLandingAndInTheAir) {
    Standing(6);
    PawnAcrobaticsSystem& acrobatics = Acrobatics();
    // In the air.
    Physics().Jump({0.0f, 3.0f});
    EXPECT_FALSE(acrobatics.SetActionType(Action::Vaulting, false));
    while (!Physics().grounded) RunFixedSteps(1);
    // Landing sets the earliest time for the next vault, here checked to within one step.
    EXPECT_NEAR(acrobatics.allowedVaultTime, engine::Time::fixedTime + 0.1, DT);
    // Within 0.1 s: refused every step, until the delay has passed.
    int refused = 0;
    // The condition itself makes the attempt, so the loop ends with the vault already started.
    // About 0.1 / DT attempts should be refused, and the bounds below leave room for rounding.
    while (!acrobatics.SetActionType(Action::Vaulting, false) && refused < 50) {
        ++refused;
        RunFixedSteps(1);
    }
    EXPECT_GE(refused, 3);
    EXPECT_LE(refused, 6);
    EXPECT_EQ(acrobatics.actionType, Action::Vaulting);
}

TEST_F(PawnAcrobaticsTest, AGlideStartsOnlyWhileFallingInTheAir) {
    // Six pieces are the minimum here, so none is spare for the fly-up lift and the fall below
    // depends on gravity and drag alone.
    Standing(6);
    PawnAcrobaticsSystem& acrobatics = Acrobatics();
    EXPECT_FALSE(acrobatics.SetActionType(Action::Gliding, false)) << "grounded";
    Physics().Jump({0.0f, 5.0f});
    EXPECT_FALSE(acrobatics.SetActionType(Action::Gliding, false)) << "rising";
    int steps = 0;
    // Tries at every step of the rise, so a glide allowed too early at any height would show.
    while (Physics().velocity.y >= 0.0f && steps++ < 100) {
        EXPECT_FALSE(acrobatics.SetActionType(Action::Gliding, false));
        RunFixedSteps(1);
    }
    ASSERT_LT(Physics().velocity.y, 0.0f);
    EXPECT_TRUE(acrobatics.SetActionType(Action::Gliding, false)) << "falling";
    // A pole without a spin effect passes; one that has it must have it switched on by the glide.
    EXPECT_TRUE(pole->spinEffect.Get() == nullptr || pole->spinEffect->EffectEnabled());

    // The glide drags the fall towards a slow terminal speed, and landing ends it.
    const float g = engine::Physics::gravity.y;
    for (int i = 0; i < 10; ++i) {
        const float vy = Physics().velocity.y;
        RunFixedSteps(1);
        if (Physics().grounded) break;
        const float afterGravity = vy + g * DT;
        // Gravity is added first, then the drag takes 5 * DT of the result. For example, with a
        // speed of -1, gravity of -10 and a step of 0.02 s: (-1 - 0.2) * 0.9 = -1.08.
        EXPECT_NEAR(Physics().velocity.y, afterGravity * (1.0f - 5.0f * DT), 1e-3f);
    }
    while (!Physics().grounded) RunFixedSteps(1);
    // One more step is needed, because the action steps before the physics and sees the landing
    // only now.
    RunFixedSteps(1);
    EXPECT_EQ(acrobatics.actionType, Action::Default);
}

TEST_F(PawnAcrobaticsTest, AVaultClearsATallWallAndAGlideCarriesItOverALongGap) {
    // The content's tallest walls are 2.6 high and its glide gaps 20 long.
    struct Case {
        const char* name;
        bool glide;
    };
    for (const Case c : {Case{"vault over a wall", false}, Case{"vault and glide over a gap", true}}) {
        SCOPED_TRACE(c.name);
        Rebuild();
        if (c.glide) {
            // The ground ends at 10 and resumes at 31, a gap of 21 and so one more than the
            // longest named above.
            Ground(-50, 10);
            Ground(31, 200, 0.0f, "FarSide");
        } else {
            Ground(-50, 200);
            Wall(10.0f, 2.6f);
        }
        StraightPath();
        MakeRunner(0.0f);
        Spawn();
        Physics().ToggleRunning(true);
        while (Physics().position.x < 8.0f) RunFixedSteps(1);
        ASSERT_TRUE(Acrobatics().SetActionType(Action::Vaulting, false));
        // Gets the runner off the ground before the loop starts to take contact as a landing.
        RunFixedSteps(5);
        bool landed = false;
        for (int i = 0; i < 500 && !landed; ++i) {
            // Asked at every step, since it is refused until the runner falls; once gliding, the
            // repeated request is refused too and changes nothing.
            if (c.glide) Acrobatics().SetActionType(Action::Gliding, false);
            RunFixedSteps(1);
            landed = Physics().grounded;
            ASSERT_GT(Physics().position.y, -1.0f) << "fell into the gap at " << Physics().position.x;
        }
        ASSERT_TRUE(landed);
        EXPECT_FALSE(Physics().shouldStopRunningAfterLanding) << "no wall hit";
        // Past the far edge at 31, or past the wall that stands at 10.
        EXPECT_GT(Physics().position.x, c.glide ? 31.0f : 11.0f);
    }
}

TEST_F(PawnAcrobaticsTest, SwitchingToTheSameActionNeedsForce) {
    Standing(6);
    auto* before = Acrobatics().actionBehaviour.get();
    EXPECT_FALSE(Acrobatics().SetActionType(Action::Default, false));
    EXPECT_EQ(Acrobatics().actionBehaviour.get(), before);
    EXPECT_TRUE(Acrobatics().SetActionType(Action::Default, true));
    // Only presence is checked: a new behaviour could lie at the address of the old one, so
    // comparing it with the earlier pointer would prove nothing.
    EXPECT_NE(Acrobatics().actionBehaviour.get(), nullptr);
}

TEST_F(PawnAcrobaticsTest, FlyUpBurnsTwoPiecesPerPeriodAndTheLiftFadesWhenTheSpareRunsOut) {
    Standing(12);  // six spare pieces: three burns
    const RemoteGameConfig& config = Tribbon::remoteConfig;
    Physics().Jump({0.0f, 0.0f});
    // Height is set in the physics and in the transform alike, high enough that the burns finish
    // before landing. The downward speed set next is what permits the glide.
    Physics().position.y = 30.0f;
    runner->GetTransform().SetPosition({0, 30, Physics().position.x});
    Physics().velocity.y = -1.0f;
    ASSERT_TRUE(Acrobatics().SetActionType(Action::Gliding, false));
    const double start = engine::Time::time;
    // The acrobatics system owns the behaviour; this pointer holds only while the glide stays the
    // current action.
    auto* glide = dynamic_cast<GlidingAction*>(Acrobatics().actionBehaviour.get());
    ASSERT_NE(glide, nullptr);

    std::vector<double> cutTimes;
    int count = pole->PolePieceCount();
    float peakMultiplier = 0.0f;
    for (int i = 0; i < 200 && !Physics().grounded; ++i) {
        RunFixedSteps(1);
        const int now = pole->PolePieceCount();
        if (now != count) {
            EXPECT_EQ(count - now, 2) << "tip and base together";
            cutTimes.push_back(engine::Time::time - start);
            count = now;
        }
        peakMultiplier = std::max(peakMultiplier, glide->FlyUpSpeedMultiplier());
        // Six pieces are the pawn's minimum, so the third burn is the last one possible: 12, 10,
        // 8, 6.
        if (count == 6) break;
    }
    ASSERT_EQ(cutTimes.size(), 3u);
    // The first burn waits for the start offset and the later ones for the period. Cuts can be
    // seen only at whole steps, hence the tolerance of one step.
    EXPECT_NEAR(cutTimes[0], config.cutPieceStartTimeOffset, DT + 1e-3);
    EXPECT_NEAR(cutTimes[1] - cutTimes[0], config.cutPiecePeriodicityTime, DT + 1e-3);
    EXPECT_NEAR(cutTimes[2] - cutTimes[1], config.cutPiecePeriodicityTime, DT + 1e-3);
    EXPECT_NEAR(peakMultiplier, 1.0f, 1e-3f) << "full lift after the acceleration time";

    // At the minimum: no more cuts, and the lift fades out over the deceleration time.
    RunFixedSteps(1);
    EXPECT_FALSE(glide->CanFlyUp());
    // Read after the step that notices the lack of spare pieces, so the ten steps that follow all
    // belong to the fade.
    const float v0 = glide->flyUpSpeedMultiplierValue;
    RunFixedSteps(10);
    // The raw value falls linearly, by DT / flyUpDecelerationTime per step.
    EXPECT_NEAR(glide->flyUpSpeedMultiplierValue, v0 - 10 * DT / config.flyUpDecelerationTime, 1e-3f);
    EXPECT_EQ(pole->PolePieceCount(), 6);
    EXPECT_LT(glide->FlyUpSpeedMultiplier(), 1.0f);
    EXPECT_GT(glide->FlyUpSpeedMultiplier(), 0.0f);
}

TEST_F(PawnAcrobaticsTest, FlyUpNeedsTwoSparePieces) {
    struct Case {
        int pieces;
        int cutsExpected;
    };
    // Over a minimum of six, seven pieces leave one spare and nothing burns; eight leave two,
    // which go in a single burn down to six.
    for (const Case c : {Case{7, 0}, Case{8, 1}}) {
        SCOPED_TRACE(std::to_string(c.pieces) + " pieces");
        Rebuild();
        Standing(c.pieces);
        Physics().Jump({0.0f, 0.0f});
        Physics().position.y = 30.0f;
        runner->GetTransform().SetPosition({0, 30, Physics().position.x});
        Physics().velocity.y = -1.0f;
        ASSERT_TRUE(Acrobatics().SetActionType(Action::Gliding, false));
        RunFixedSteps(60);
        EXPECT_EQ(pole->PolePieceCount(), c.pieces - 2 * c.cutsExpected);
    }
}

TEST_F(PawnAcrobaticsTest, APoleModeChangeBlendsForATenthOfASecondWithCollidersOff) {
    Standing(6);
    PawnAcrobaticsSystem& acrobatics = Acrobatics();
    acrobatics.SetPoleMode(Mode::Falling);
    EXPECT_TRUE(acrobatics.poleTransitioning);
    PoleSkin* skin = pole->PolePieces().front()->Skin();
    ASSERT_NE(skin, nullptr);
    // Colliders are off for the length of the blend and must come back when it ends.
    EXPECT_FALSE(skin->coll->IsEnabled());
    RunFrames(3);  // 0.05 s
    EXPECT_TRUE(acrobatics.poleTransitioning);
    // A second change restarts the blend from where the pole is now.
    const Vector3 midway = pole->GetTransform().GetPosition();
    acrobatics.SetPoleMode(Mode::Normal);
    EXPECT_LT(Vector3::Distance(pole->GetTransform().GetPosition(), midway), 0.5f) << "no jump";
    // Six frames, or 0.1 s, have now passed since the first change but only three since the
    // second, so a blend still running proves the restart. Five more make eight frames, about 0.13
    // s, which is past its end.
    RunFrames(3);
    EXPECT_TRUE(acrobatics.poleTransitioning);
    RunFrames(5);
    EXPECT_FALSE(acrobatics.poleTransitioning);
    EXPECT_TRUE(skin->coll->IsEnabled());
}

TEST_F(PawnAcrobaticsTest, DeathDetachesTheWholePole) {
    Standing(8);
    // Copied before the death, so the pieces can still be checked whatever happens to the pole's
    // own list.
    const std::vector<engine::Ref<PolePiece>> pieces = pole->PolePieces();
    player->Death(Pawn::DeathType::Fell);
    for (const auto& piece : pieces) EXPECT_TRUE(piece->Detached());
}

}  // namespace
