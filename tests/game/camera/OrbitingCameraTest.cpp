#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/camera/InGameCamera.h"
#include "game/camera/LevelCompleteCamera.h"
#include "game/camera/OrbitingCamera.h"
#include "game/pawn/Player.h"

namespace {

class OrbitingCameraTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        world = std::make_unique<engine::PhysicsWorld>();
        GetEngine().AddModule(world.get());
    }
    template <class T = OrbitingCamera>
    T* MakeOrbit(engine::Vector3 point = {}) {
        T* cam = engine::GameObject::Create("Orbit")->AddComponent<T>();
        cam->follow.followTargetType = OrbitingCamera::FollowTargetType::Point;
        cam->follow.followTargetPoint = point;
        return cam;
    }
    static float CameraDistance(const OrbitingCamera& cam) {
        return (cam.GetTransform().GetPosition() - cam.follow.transformFollowPoint).Magnitude();
    }

    std::unique_ptr<engine::PhysicsWorld> world;
};

TEST_F(OrbitingCameraTest, ActivationPutsTheViewOnItsTargetPoseWithoutLag) {
    OrbitingCamera* cam = MakeOrbit({3, 1, 5});
    cam->distance = 6.0f;
    cam->eulers.pitch = 30.0f;
    cam->eulers.yaw = 90.0f;
    cam->follow.offset = {0, 2, 0};
    cam->Activate();
    const engine::Vector3 back = engine::Quaternion::Euler(30, 90, 0) * engine::Vector3(0, 0, -6);
    const engine::Vector3 p = cam->GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 3 + back.x, 1e-4f);
    EXPECT_NEAR(p.y, 3 + back.y, 1e-4f);
    EXPECT_NEAR(p.z, 5 + back.z, 1e-4f);
    EXPECT_FLOAT_EQ(cam->eulers.transformYaw, 90.0f);
    EXPECT_FLOAT_EQ(cam->finalDistance, 6.0f);
}

// The follow point eases per axis; with the default speeds height follows at a quarter of the rate.
TEST_F(OrbitingCameraTest, TheFollowPointEasesPerAxis) {
    OrbitingCamera* cam = MakeOrbit();
    cam->Activate();
    cam->follow.followTargetPoint = {10, 10, 10};
    cam->FixedUpdateCamera();
    const engine::Vector3 p = cam->follow.transformFollowPoint;
    const float dt = engine::Time::fixedDeltaTime;
    EXPECT_NEAR(p.x, 10 * 20 * dt, 1e-4f);
    EXPECT_NEAR(p.y, 10 * 5 * dt, 1e-4f);
    EXPECT_NEAR(p.z, 10 * 20 * dt, 1e-4f);
}

TEST_F(OrbitingCameraTest, YawTargetsWrapAndTheSmoothedYawTakesTheShortArc) {
    struct Case {
        float target;
        float wrapped;
        float smoothedFrom;
        float firstStepMax;  // the smoothed yaw after one step moves at most this far, towards the target
    };
    const Case cases[] = {
        {-10.0f, 350.0f, 10.0f, 20.0f}, {370.0f, 10.0f, 350.0f, 20.0f}, {200.0f, 200.0f, 190.0f, 10.0f}};
    for (const Case& c : cases) {
        OrbitingCamera* cam = MakeOrbit();
        cam->eulers.SnapYaw(c.smoothedFrom);
        cam->eulers.yaw = c.target;
        cam->FixedUpdateCamera();
        EXPECT_FLOAT_EQ(cam->eulers.yaw, c.wrapped) << c.target;
        const float moved = engine::Mathf::DeltaAngle(c.smoothedFrom, cam->eulers.transformYaw);
        const float wanted = engine::Mathf::DeltaAngle(c.smoothedFrom, c.wrapped);
        EXPECT_GT(moved * wanted, 0.0f) << c.target << ": turns towards the target along the shorter arc";
        EXPECT_LE(std::fabs(moved), c.firstStepMax) << c.target;
    }
}

TEST_F(OrbitingCameraTest, PitchTargetsAreClampedToTheirRange) {
    struct Case {
        float minPitch, maxPitch, target, clamped;
    };
    const Case cases[] = {{-80, 80, 85, 80}, {-80, 80, -95, -80}, {-10, 60, 70, 60}, {-10, 60, 25, 25}};
    for (const Case& c : cases) {
        OrbitingCamera* cam = MakeOrbit();
        cam->minPitch = c.minPitch;
        cam->maxPitch = c.maxPitch;
        cam->eulers.pitch = c.target;
        cam->FixedUpdateCamera();
        EXPECT_FLOAT_EQ(cam->eulers.pitch, c.clamped) << c.target;
    }
}

// A wall between the point and the camera puts the camera in front of it in the same step; once the wall is gone
// the camera eases back out to its distance.
TEST_F(OrbitingCameraTest, CollisionPullsInAtOnceAndEasesBackOut) {
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->GetTransform().SetPosition({0, 0, -4});
    wall->AddComponent<engine::BoxCollider>()->size = {10, 10, 1};
    OrbitingCamera* cam = MakeOrbit();
    cam->distance = 10.0f;
    cam->collision = true;
    cam->collisionLayers = 1;
    cam->Activate();
    // The sphere (radius 0.3) meets the wall's near face at z = -3.5 after 3.2 units.
    EXPECT_NEAR(cam->finalDistance, 3.2f, 0.05f);
    EXPECT_GT(cam->GetTransform().GetPosition().z, -3.5f) << "in front of the wall";

    wall->SetActive(false);
    RunFixedSteps(1);
    cam->FixedUpdateCamera();
    const float eased = cam->finalDistance;
    EXPECT_GT(eased, 3.2f);
    EXPECT_LT(eased, 10.0f) << "eases rather than jumps";
    for (int i = 0; i < 100; ++i) cam->FixedUpdateCamera();
    EXPECT_NEAR(cam->finalDistance, 10.0f, 0.01f);
    EXPECT_NEAR(CameraDistance(*cam), 10.0f, 0.01f);
}

TEST_F(OrbitingCameraTest, OnlyTheCollisionLayersBlock) {
    engine::GameObject* wall = engine::GameObject::Create("Glass");
    wall->SetLayer(4);
    wall->GetTransform().SetPosition({0, 0, -4});
    wall->AddComponent<engine::BoxCollider>()->size = {10, 10, 1};
    OrbitingCamera* cam = MakeOrbit();
    cam->collision = true;
    cam->collisionLayers = 1;
    cam->Activate();
    EXPECT_FLOAT_EQ(cam->finalDistance, 10.0f);
}

TEST_F(OrbitingCameraTest, ZeroDistanceCollapsesOnceBelowATenth) {
    OrbitingCamera* cam = MakeOrbit();
    cam->collision = true;
    cam->Activate();
    cam->distance = 0.0f;
    int steps = 0;
    while (cam->finalDistance != 0.0f && steps < 100) {
        cam->FixedUpdateCamera();
        ++steps;
    }
    EXPECT_EQ(cam->finalDistance, 0.0f);
    EXPECT_LT(steps, 100);
    EXPECT_GT(steps, 1) << "eases down first";
}

// However slowly the height follows, the smoothed point never trails the target by more than maxVerticalLag.
TEST_F(OrbitingCameraTest, HeightLagIsBoundedWhenAsked) {
    struct Case {
        float maxLag, rise, trailAtMost;
    };
    const Case cases[] = {{1.5f, 10.0f, 1.5f}, {1.5f, -10.0f, 1.5f}, {1.5f, 0.5f, 0.5f}, {0.0f, 10.0f, 9.0f}};
    for (const Case& c : cases) {
        OrbitingCamera* cam = MakeOrbit();
        cam->follow.maxVerticalLag = c.maxLag;
        cam->Activate();
        cam->follow.followTargetPoint = {0, c.rise, 0};
        cam->FixedUpdateCamera();
        const float trail = std::fabs(c.rise - cam->follow.transformFollowPoint.y);
        EXPECT_LE(trail, c.trailAtMost + 1e-4f) << c.maxLag << " " << c.rise;
        if (c.maxLag == 0.0f) EXPECT_GT(trail, 8.0f) << "unbounded: the spec's plain easing";
    }
}

// The probe starts at the target, not at the trailing follow point: with the follow point still sunk in the block
// the target has just landed on, a probe from there misses the block and leaves the camera under its top; from the
// target the camera stays above it. Trigger volumes are no obstacle, walls are.
TEST_F(OrbitingCameraTest, CollisionProbesFromTheTargetAndIgnoresTriggers) {
    auto box = [](const char* name, engine::Vector3 at, engine::Vector3 size, bool trigger) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform().SetPosition(at);
        auto* collider = go->AddComponent<engine::BoxCollider>();
        collider->size = size;
        collider->isTrigger = trigger;
        return go;
    };
    // A block whose top is at y = 9; the target stands on it at y = 10.
    engine::GameObject* block = box("Block", {0, 5, 0}, {6, 8, 6}, false);
    OrbitingCamera* cam = MakeOrbit({0, 0, 0});
    cam->distance = 10.0f;
    cam->collision = true;
    cam->eulers.SnapPitch(20.0f);
    cam->Activate();
    cam->follow.followTargetPoint = {0, 10, 0};
    RunFixedSteps(1);
    cam->FixedUpdateCamera();
    ASSERT_LT(cam->follow.transformFollowPoint.y, 9.0f) << "the follow point still trails inside the block";
    EXPECT_GT(cam->GetTransform().GetPosition().y, 9.0f) << "the camera stays above the block the target is on";

    block->SetActive(false);
    box("Trigger", {0, 10, -4}, {10, 10, 1}, true);
    engine::GameObject* wall = box("Wall", {0, 10, -6}, {10, 10, 1}, false);
    RunFixedSteps(1);
    for (int i = 0; i < 100; ++i) cam->FixedUpdateCamera();
    const float z = cam->GetTransform().GetPosition().z;
    EXPECT_GT(z, -5.5f) << "in front of the wall";
    EXPECT_LT(z, -4.0f) << "the trigger in front of it is no obstacle";
    wall->SetActive(false);
}

// The in-game view aims its yaw at the pawn's before the step; the level-complete view after it.
TEST_F(OrbitingCameraTest, PawnViewsAimTheirYawAtThePlayer) {
    engine::GameObject* pawn = engine::GameObject::Create("Player");
    pawn->AddComponent<Player>();
    pawn->GetTransform().SetRotation(engine::Quaternion::Euler(0, 40, 0));
    ASSERT_TRUE(Player::instance);
    auto* inGame = MakeOrbit<InGameCamera>();
    inGame->yawOffset = 10.0f;
    auto* complete = MakeOrbit<LevelCompleteCamera>();
    complete->yawOffset = 150.0f;
    inGame->FixedUpdateCamera();
    complete->FixedUpdateCamera();
    EXPECT_NEAR(inGame->eulers.yaw, 50.0f, 1e-3f);
    EXPECT_GT(inGame->eulers.transformYaw, 0.0f) << "already turning";
    EXPECT_NEAR(complete->eulers.yaw, 190.0f, 1e-3f);
    EXPECT_FLOAT_EQ(complete->eulers.transformYaw, 0.0f) << "turns from the next step on";
    Player::instance = {};
}

}  // namespace
