/*
 * Checks rigid body motion against values worked out by hand: free fall, drag, spin limits, force
 * modes, kinematic moves, sleep, compound shapes and frozen axes. Tests set fields or call methods
 * on the body, run fixed steps, then read the result from the body or its transform, because
 * forces and kinematic moves take effect only in the next step. The last test runs one random pile
 * twice and compares the final states exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"

using namespace physics_test;

namespace {

// Must equal the engine's fixed step, since the expected speeds and distances are computed from
// it.
constexpr float DT = 0.02f;
using Calls = std::vector<std::string>;

class RigidbodyTest : public PhysicsFixture {
protected:
    // The top face is at y 0, so a body at rest has its centre at half its own height.
    BoxCollider* Ground() { return Box("ground", {0, -0.5f, 0}, {40, 1, 40}); }
    // With gravity off, a change in velocity comes only from what the test does to the ball.
    Rigidbody* FreeBall(const Vector3& p, float radius = 0.5f) {
        Rigidbody* rb = Body(Sphere("ball", p, radius));
        rb->useGravity = false;
        return rb;
    }
};

TEST_F(RigidbodyTest, FallsUnderGravityOntoAStaticBoxAndRests) {
    Ground();
    Rigidbody* ball = Body(Sphere("ball", {0, 5, 0}, 0.5f));
    Rigidbody* crate = Body(Box("crate", {3, 2, 0}, {1, 1, 1}));
    // Ten steps give 10 * 11 / 2 = 55, so the drop is 9.81 * 0.0004 * 55, about 0.216, and the
    // ball is near y 4.784.
    RunFixedSteps(10);
    // Semi-implicit Euler: after n steps from rest the drop is g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(ball->GetTransform().GetPosition().y, 5.0f - 9.81f * DT * DT * 55.0f, 1e-3f);
    EXPECT_NEAR(ball->velocity.y, -9.81f * DT * 10.0f, 1e-3f);

    // Four more seconds: the ball needs about one to land, which leaves ample time to settle and
    // fall asleep.
    RunFixedSteps(200);
    EXPECT_NEAR(ball->GetTransform().GetPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate->GetTransform().GetPosition().y, 0.5f, 0.02f);
    EXPECT_LT(Quaternion::Angle(crate->GetTransform().GetRotation(), Quaternion::Identity()), 0.5f);
    EXPECT_LT(ball->velocity.Magnitude(), 0.05f);
    EXPECT_TRUE(crate->IsSleeping()) << "at rest for well over two seconds";
}

TEST_F(RigidbodyTest, DragSlowsABodyByOneOverOnePlusDragTimesTheStep) {
    for (float drag : {0.0f, 0.8f, 5.0f}) {
        Rigidbody* rb = FreeBall({0, 10, 0});
        rb->drag = drag;
        rb->velocity = {10, 0, 0};
        RunFixedSteps(50);
        // Each step multiplies the speed by 1 / (1 + drag * DT). For drag 5 that is 1 / 1.1, and
        // after 50 steps 10 has shrunk to about 0.085. The small fixed part of the tolerance below
        // matters for such low values.
        const float expected = 10.0f * std::pow(1.0f / (1.0f + drag * DT), 50.0f);
        EXPECT_NEAR(rb->velocity.x, expected, expected * 1e-3f + 1e-4f) << drag;
        DestroyImmediate(&rb->GetGameObject());
    }
}

TEST_F(RigidbodyTest, MaximumAngularVelocityCapsTheSpin) {
    struct Case {
        float max;
        Vector3 spin;
        bool torque;
    };
    // The cap applies to the length of the vector, not to each axis: {50, 0, 50} must end near
    // {4.95, 0, 4.95}, whereas clamping each axis to 7 would leave a length of 9.9. The last case
    // reaches its spin through torque, which has to be capped as well.
    for (Case c : {Case{30.0f, {0, 100, 0}, false}, Case{7.0f, {50, 0, 50}, false}, Case{12.0f, {0, 0, 500}, true}}) {
        Rigidbody* rb = FreeBall({0, 10, 0});
        rb->maxAngularVelocity = c.max;
        // Angular drag would pull the spin below the cap and spoil the comparison.
        rb->angularDrag = 0.0f;
        if (c.torque)
            rb->AddTorque(c.spin, Rigidbody::ForceMode::VelocityChange);
        else
            rb->angularVelocity = c.spin;
        RunFixedSteps(3);
        EXPECT_NEAR(rb->angularVelocity.Magnitude(), c.max, 1e-3f) << c.max;
        const Vector3 axis = c.spin.Normalized(), got = rb->angularVelocity.Normalized();
        EXPECT_GT(Vector3::Dot(axis, got), 0.999f) << "keeps its axis";
        // The ball spins in place, so if it stayed it would overlap the next case's ball.
        DestroyImmediate(&rb->GetGameObject());
    }
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsTheyShould) {
    struct Case {
        Rigidbody::ForceMode mode;
        float expected;  // velocity after one step for 10 along x on a 2 kg body
    };
    // Force and Impulse divide by the mass, the other two ignore it; Force and Acceleration also
    // scale with the step. For 10 on 2 kg this gives 0.1, 5, 0.2 and 10.
    for (Case c :
         {Case{Rigidbody::ForceMode::Force, 10.0f / 2.0f * DT}, Case{Rigidbody::ForceMode::Impulse, 5.0f},
          Case{Rigidbody::ForceMode::Acceleration, 10.0f * DT}, Case{Rigidbody::ForceMode::VelocityChange, 10.0f}}) {
        Rigidbody* rb = FreeBall({0, 10, 0});
        rb->mass = 2.0f;
        RunFixedSteps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity.x, 0.0f) << "applied at the next step";
        RunFixedSteps(1);
        EXPECT_NEAR(rb->velocity.x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        // A force that was not cleared after use would show here, for example as 0.2 instead of
        // 0.1 in Force mode.
        RunFixedSteps(1);
        EXPECT_NEAR(rb->velocity.x, c.expected, 1e-4f) << "once only";
        DestroyImmediate(&rb->GetGameObject());
    }
}

TEST_F(RigidbodyTest, KinematicBodiesFollowTheirMovesAndPushDynamicOnes) {
    BoxCollider* paddle = Box("paddle", {0, 0, 0}, {1, 1, 1});
    Rigidbody* kinematic = Body(paddle, true);
    Rigidbody* ball = FreeBall({1.6f, 0, 0});
    // Each step moves the paddle 0.1 in 0.02 s. Its face starts at x 0.5 and the ball's near side
    // at 1.1, so they meet after about six steps and the remaining moves push the ball.
    for (int i = 1; i <= 10; ++i) {
        kinematic->MovePosition({0.1f * i, 0, 0});
        RunFixedSteps(1);
        EXPECT_NEAR(paddle->GetTransform().GetPosition().x, 0.1f * i, 1e-5f) << "not pushed back";
    }
    EXPECT_GT(ball->velocity.x, 1.0f) << "the paddle moves at 5 units per second and hits the ball";
    EXPECT_GT(ball->GetTransform().GetPosition().x, 1.9f);

    const Quaternion turned = Quaternion::Euler(0, 30, 0);
    kinematic->MoveRotation(turned);
    EXPECT_EQ(paddle->GetTransform().GetRotation(), Quaternion::Identity()) << "moves at the next step";
    RunFixedSteps(1);
    EXPECT_LT(Quaternion::Angle(paddle->GetTransform().GetRotation(), turned), 1e-3f);
}

TEST_F(RigidbodyTest, SwitchesBetweenKinematicAndDynamicAtRunTime) {
    Ground();
    Rigidbody* rb = Body(Box("crate", {0, 5, 0}, {1, 1, 1}), true);
    RunFixedSteps(10);
    EXPECT_EQ(rb->GetTransform().GetPosition().y, 5.0f) << "kinematic: gravity does not move it";
    rb->isKinematic = false;
    RunFixedSteps(10);
    // About 4.78 after ten steps from rest. It is kept so that the next check can demand exactly
    // the same height while the body is kinematic.
    const float fallen = rb->GetTransform().GetPosition().y;
    EXPECT_LT(fallen, 4.9f);
    rb->isKinematic = true;
    RunFixedSteps(10);
    EXPECT_EQ(rb->GetTransform().GetPosition().y, fallen) << "stops where it was";
    rb->isKinematic = false;
    // Starts the second fall from rest, whatever velocity the switch to kinematic and back has
    // left.
    rb->velocity = Vector3::Zero();
    RunFixedSteps(200);
    EXPECT_NEAR(rb->GetTransform().GetPosition().y, 0.5f, 0.02f);
}

// Changes parent, layers, trigger flag and body settings between two steps, so the world has to
// take them in together. The old trigger contact must still end properly, and the piece must then
// behave as an ordinary dynamic body.
TEST_F(RigidbodyTest, DetachedPieceChangesParentLayerTriggerAndBodyInOneGo) {
    Ground();
    BoxCollider* wall = Box("wall", {0, 2, 1}, {4, 4, 0.2f});
    Listen(&wall->GetGameObject(), "wall");
    GameObject* pole = Object("pole", {0, 2, 0});
    GameObject* piece = Object("piece", {0, 2, 0.5f}, 0, pole);
    Rigidbody* body = piece->AddComponent<Rigidbody>();
    body->isKinematic = true;
    Listen(piece, "piece");
    GameObject* skin = Object("skin", {0, 2, 0.5f}, 0, piece);
    auto* coll = skin->AddComponent<BoxCollider>();
    // Spans z 0 to 1, while the wall begins at z 0.9, so the two overlap by 0.1.
    coll->size = {0.2f, 0.2f, 1.0f};  // reaches into the wall
    coll->isTrigger = true;
    RunFixedSteps(1);
    // The collider sits on "skin", but the listener on "piece" is called because that object holds
    // the body.
    EXPECT_EQ(Take(), (Calls{"wall.TriggerEnter:skin", "piece.TriggerEnter:wall"}));

    Physics::IgnoreLayerCollision(12, 12);
    piece->GetTransform().SetParent(nullptr);
    piece->SetLayer(12);
    skin->SetLayer(12);
    // The exit expected below comes from this switch rather than from moving apart: at speed 3 the
    // piece covers only 0.06 in one step, less than the 0.1 overlap.
    coll->isTrigger = false;
    body->isKinematic = false;
    body->drag = 0.8f;
    body->velocity = {0, 0, -3};
    body->maxAngularVelocity = 30.0f;
    RunFixedSteps(1);
    Calls after = Take();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0], "wall.TriggerExit:skin");
    EXPECT_LT(piece->GetTransform().GetPosition().z, 0.5f) << "flies off";
    RunFixedSteps(150);
    // Half the skin's height of 0.2, the level of its centre when lying flat.
    EXPECT_NEAR(piece->GetTransform().GetPosition().y, 0.1f, 0.05f) << "lies on the ground";
    EXPECT_EQ(coll->GetAttachedRigidbody(), body);
}

TEST_F(RigidbodyTest, SleepsUntilWokenOrGivenAVelocity) {
    Rigidbody* rb = Body(Sphere("ball", {0, 5, 0}, 0.5f));
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping()) << "before its first step too";
    RunFixedSteps(10);
    EXPECT_EQ(rb->GetTransform().GetPosition().y, 5.0f);
    EXPECT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    RunFixedSteps(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(rb->GetTransform().GetPosition().y, 5.0f);

    rb->Sleep();
    const float y = rb->GetTransform().GetPosition().y;
    RunFixedSteps(5);
    // Compared exactly, because a sleeping body must not move at all.
    EXPECT_EQ(rb->GetTransform().GetPosition().y, y);
    // Assigning a velocity must be enough to wake the body, with no call to WakeUp.
    rb->velocity = {1, 0, 0};
    RunFixedSteps(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(rb->GetTransform().GetPosition().x, 0.0f);
}

// The root has a body but no collider of its own, so its shape comes entirely from the two
// children.
TEST_F(RigidbodyTest, CollidersBelowABodyMakeItsShapeAndCentreOfMass) {
    Ground();
    GameObject* root = Object("root", {0, 3, 0});
    Rigidbody* rb = root->AddComponent<Rigidbody>();
    GameObject* left = Object("left", {-1, 3, 0}, 0, root);
    left->AddComponent<BoxCollider>();
    GameObject* right = Object("right", {2, 3, 0}, 0, root);
    right->AddComponent<BoxCollider>()->size = {2, 1, 1};  // twice the volume
    RunFixedSteps(1);
    // The volumes 1 and 2 act as weights: (-1 * 1 + 2 * 2) / 3 puts the centre at x 1.
    EXPECT_NEAR(rb->GetWorldCenterOfMass().x, (-1.0f + 2.0f * 2.0f) / 3.0f, 1e-4f);
    RunFixedSteps(200);
    // Both boxes rest on the ground, and the children moved with the body.
    EXPECT_NEAR(left->GetTransform().GetPosition().y, 0.5f, 0.03f);
    EXPECT_NEAR(right->GetTransform().GetPosition().y, 0.5f, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit));
    // The ray names the child's collider, while the rigidbody it reports is the one on the root.
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "right");
    EXPECT_EQ(hit.rigidbody.Get(), rb);
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxes) {
    Rigidbody* rb = Body(Sphere("ball", {0, 5, 0}, 0.5f));
    // Gravity stays on, so the frozen y axis has to cancel it. Unfrozen, a spin of 3 radians per
    // second would turn the ball by 0.6 radians in these 0.2 s.
    rb->constraints = Rigidbody::Constraints::FreezePositionY | Rigidbody::Constraints::FreezeRotation;
    rb->velocity = {1, 0, 0};
    rb->angularVelocity = {0, 3, 0};
    RunFixedSteps(10);
    EXPECT_NEAR(rb->GetTransform().GetPosition().y, 5.0f, 1e-5f);
    EXPECT_GT(rb->GetTransform().GetPosition().x, 0.1f);
    EXPECT_LT(Quaternion::Angle(rb->GetTransform().GetRotation(), Quaternion::Identity()), 1e-3f);
}

// The same scene built twice from scratch and stepped alike ends in the same state, bit for bit.
TEST_F(RigidbodyTest, SameStartSamePositions) {
    // Builds the pile, steps it, returns seven floats per body (position, then rotation) and
    // empties the scene, so the next run starts without leftovers.
    auto run = [&] {
        // The generator is created and seeded inside the run, so both runs draw the same numbers.
        // Adding or reordering a draw shifts the values of all bodies after it.
        Random rng;
        rng.InitState(42);
        Ground();
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 40; ++i) {
            Vector3 p{rng.Range(-3.0f, 3.0f), 1.0f + i * 0.6f, rng.Range(-3.0f, 3.0f)};
            Collider* c = i % 2 ? static_cast<Collider*>(Sphere("s", p, 0.4f)) : Box("b", p, {0.7f, 0.5f, 0.9f});
            c->GetTransform().SetRotation(Quaternion::Euler(rng.Range(0.0f, 90.0f), rng.Range(0.0f, 90.0f), 0));
            bodies.push_back(Body(c));
        }
        RunFixedSteps(150);
        std::vector<float> state;
        for (Rigidbody* rb : bodies) {
            const Vector3 p = rb->GetTransform().GetPosition();
            const Quaternion q = rb->GetTransform().GetRotation();
            state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        for (GameObject* go : GetEngine().Scenes().GetActiveScene()->GetRootGameObjects()) DestroyImmediate(go);
        return state;
    };
    const std::vector<float> first = run();
    // A fresh world, as a replay would build.
    world.reset();
    world = std::make_unique<PhysicsWorld>();
    GetEngine().AddModule(world.get());
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // No tolerance here: the smallest rounding difference between the runs counts as a failure.
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "value " << i;
    EXPECT_LT(first[1], 5.0f) << "the bodies did fall";
}

}  // namespace
