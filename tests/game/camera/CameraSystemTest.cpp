/*
 * Checks how the camera system moves one real camera among several virtual views. A view supplies
 * a pose and a field of view, and the real camera takes them on fixed steps, so the tests advance
 * fixed steps before reading it. A switch with zero duration lands on the next step, while a
 * positive duration starts a blend whose first step is applied immediately. Switching by type goes
 * through the same path, but may first adjust the chosen view to what is on screen. The shaker's
 * offsets are added on top of the resulting pose.
 */
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "TestSupport.h"
#include "engine/core/Time.h"
#include "game/camera/CameraSystem.h"
#include "game/camera/OrbitingCamera.h"

namespace {

using camera_test::AddStaticView;

// The two views differ in position, yaw and field of view, so a blend between them shows in each
// of these.
class CameraSystemTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        rig = camera_test::BuildCameraRig();
        from = AddStaticView("From", {0, 0, 0}, {0, 0, 0}, 60.0f);
        to = AddStaticView("To", {10, 4, -2}, {0, 90, 0}, 40.0f);
        // A cut followed by one fixed step gives every test the same start, with the real camera
        // resting on the first view.
        rig.system->SetVirtualCamera(from, 0.0f);
        RunFixedSteps(1);
    }
    // Covers position and field of view only; tests that care about rotation check it themselves.
    void ExpectRealAt(const engine::Vector3& p, float fov, const char* what) {
        const engine::Vector3 got = rig.RealTransform().GetPosition();
        EXPECT_NEAR(got.x, p.x, 1e-3f) << what;
        EXPECT_NEAR(got.y, p.y, 1e-3f) << what;
        EXPECT_NEAR(got.z, p.z, 1e-3f) << what;
        EXPECT_NEAR(rig.real->fieldOfView, fov, 1e-3f) << what;
    }

    camera_test::CameraRig rig;
    StaticCamera* from = nullptr;
    StaticCamera* to = nullptr;
};

TEST_F(CameraSystemTest, TheRealCameraFollowsTheCurrentViewEveryFixedStep) {
    ExpectRealAt({0, 0, 0}, 60.0f, "glued to the first view");
    from->GetTransform().SetPosition({1, 2, 3});
    RunFixedSteps(1);
    ExpectRealAt({1, 2, 3}, 60.0f, "moved with it");
}

// A 1 s blend on 0.02 s steps: the smooth curve puts the camera half way at 0.5 s and on the view at 1 s.
TEST_F(CameraSystemTest, ABlendEasesFromTheOldPoseOntoTheNewView) {
    rig.system->SetVirtualCamera(to, 1.0f);
    EXPECT_TRUE(rig.system->IsTransitioning());
    // The smooth curve 3t² - 2t³ at t = 0.02 gives 0.0012 - 0.000016, about 0.00118, and each
    // quantity has covered that fraction of its way.
    ExpectRealAt({10 * 0.00118f, 4 * 0.00118f, -2 * 0.00118f}, 60.0f - 20 * 0.00118f, "first step at once (t = 0.02)");
    // The step taken inside SetVirtualCamera counts, so 1 + 24 = 25 steps of 0.02 s make 0.5 s.
    RunFixedSteps(24);  // t = 0.5
    ExpectRealAt({5, 2, -1}, 50.0f, "half way");
    const float yaw = rig.RealTransform().GetEulerAngles().y;
    EXPECT_NEAR(yaw, 45.0f, 0.5f);
    RunFixedSteps(26);  // t = 1 (and one step of rounding margin)
    EXPECT_FALSE(rig.system->IsTransitioning());
    ExpectRealAt({10, 4, -2}, 40.0f, "arrived");
    // The view moves on; the real camera stays glued.
    to->GetTransform().SetPosition({0, 0, 7});
    RunFixedSteps(1);
    ExpectRealAt({0, 0, 7}, 40.0f, "following after the blend");
}

TEST_F(CameraSystemTest, ACutDuringABlendStopsItAndJumpsAtTheNextStep) {
    rig.system->SetVirtualCamera(to, 2.0f);
    RunFixedSteps(10);
    ASSERT_TRUE(rig.system->IsTransitioning());
    StaticCamera* third = AddStaticView("Third", {-5, 1, 1}, {10, 0, 0}, 70.0f);
    rig.system->SetVirtualCamera(third, 0.0f);
    // The blend ends inside the call, but the camera reaches the new view only with the fixed step
    // below.
    EXPECT_FALSE(rig.system->IsTransitioning());
    RunFixedSteps(1);
    ExpectRealAt({-5, 1, 1}, 70.0f, "cut");
}

// The game-over view is placed on the real camera, so its blend changes only the field of view.
TEST_F(CameraSystemTest, TheGameOverBlendChangesOnlyTheFieldOfView) {
    // The far-off position would show at once if the view kept its own placement instead of taking
    // the real camera's.
    StaticCamera* gameOver = AddStaticView("GameOver", {99, 99, 99}, {0, 0, 0}, 45.0f);
    rig.system->cameras.gameOver = gameOver;
    rig.system->SetVirtualCamera(to, 0.0f);
    RunFixedSteps(1);
    const engine::Quaternion rotation = rig.RealTransform().GetRotation();
    rig.system->SetCameraByType(GameCameraType::GameOver, 2.0f);
    EXPECT_EQ(rig.system->CurrentVirtualCamera(), gameOver);
    // The blend lasts 2 s, so 1 + 49 = 50 steps are 1 s, half of it; the t in the note is the
    // fraction of the blend. The field of view is then 42.5, midway between 40 and 45.
    RunFixedSteps(49);  // t = 0.5
    ExpectRealAt({10, 4, -2}, 45.0f + (40.0f - 45.0f) * 0.5f, "half way: same place, fov half way");
    EXPECT_NEAR(engine::Quaternion::Angle(rotation, rig.RealTransform().GetRotation()), 0.0f, 0.05f);
    RunFixedSteps(52);
    ExpectRealAt({10, 4, -2}, 45.0f, "arrived");
}

TEST_F(CameraSystemTest, OrbitViewsStartFromTheOrientationOnScreen) {
    engine::GameObject* go = engine::GameObject::Create("InGame");
    auto* inGame = go->AddComponent<OrbitingCamera>();
    inGame->follow.followTargetType = OrbitingCamera::FollowTargetType::Point;
    // Differs from the menu view's pitch of 20, so the value read after the switch must have come
    // from the screen.
    inGame->eulers.pitch = 45.0f;
    rig.system->cameras.inGame = inGame;
    rig.system->SetVirtualCamera(AddStaticView("Menu", {0, 5, -8}, {20, 30, 0}, 60.0f), 0.0f);
    RunFixedSteps(1);
    rig.system->SetCameraByType(GameCameraType::InGame, 0.75f);
    EXPECT_NEAR(inGame->eulers.pitch, 20.0f, 0.01f);
    EXPECT_NEAR(inGame->eulers.yaw, 30.0f, 0.01f);
    // The smoothed pitch has to be set along with its target; otherwise the orbit would begin by
    // swinging from its old angle.
    EXPECT_NEAR(inGame->eulers.transformPitch, 20.0f, 0.01f);
    EXPECT_EQ(rig.system->CurrentCameraType(), GameCameraType::InGame);
    EXPECT_FLOAT_EQ(rig.system->LastTransitionDuration(), 0.75f);
}

TEST_F(CameraSystemTest, UnknownViewTypesAreIgnored) {
    rig.system->SetCameraByType(static_cast<GameCameraType>(7), 1.0f);
    EXPECT_EQ(rig.system->CurrentVirtualCamera(), from);
    // SetUp switches by view rather than by type, so the type still has its initial value here.
    EXPECT_EQ(rig.system->CurrentCameraType(), GameCameraType::MainMenu);
}

TEST_F(CameraSystemTest, ShakeOffsetsAreAddedToThePose) {
    // The offsets are written directly with no shake job running, so they hold still. The current
    // view sits at the origin without rotation, so they appear unchanged in the real camera's
    // pose.
    rig.shaker->shakePosition = {0.5f, -0.25f, 0};
    rig.shaker->shakeRotation = engine::Quaternion::Euler(0, 0, 10);
    RunFixedSteps(1);
    ExpectRealAt({0.5f, -0.25f, 0}, 60.0f, "shaken");
    EXPECT_NEAR(rig.RealTransform().GetEulerAngles().z, 10.0f, 0.01f);
}

}  // namespace
