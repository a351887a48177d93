/*
 * Steps a physics world by hand and compares the log of trigger and collision callbacks with the
 * exact sequence expected. A test places colliders, attaches loggers with Listen, advances with
 * RunFixedSteps and drains the log with Take, so a result covers the steps since the previous
 * Take. Entries read receiver.Event:other, and their order is part of the comparison. An object
 * without a logger writes no entries, though it can still be named as the other side.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "PhysicsTestSupport.h"
#include "engine/physics/detail/ContactEvents.h"

using namespace physics_test;

namespace {

using Calls = std::vector<std::string>;

// The two pointers do not own their colliders. A test that destroys either object leaves its
// pointer stale until MakeTriggerAndBall overwrites both.
class ContactEventsTest : public PhysicsFixture {
public:
    // A static trigger cube at the origin and a kinematic ball outside it, both logging.
    void MakeTriggerAndBall(const std::string& trigger = "trigger", const std::string& ball = "ball") {
        // The cube reaches from -1 to 1 on each axis and the ball ends at x = -5 + 0.5 = -4.5, so
        // the pair starts apart.
        zone = Box(trigger, {0, 0, 0}, {2, 2, 2}, 0, true);
        Listen(&zone->GetGameObject(), trigger);
        this->ball = Sphere(ball, {-5, 0, 0}, 0.5f);
        Body(this->ball, true);
        Listen(&this->ball->GetGameObject(), ball);
    }
    BoxCollider* zone = nullptr;
    SphereCollider* ball = nullptr;
};

TEST_F(ContactEventsTest, TriggerEntersStaysEveryStepAndExitsWhenTheBodyLeaves) {
    MakeTriggerAndBall();
    RunFixedSteps(2);
    EXPECT_EQ(Take(), Calls{});

    ball->GetTransform().SetPosition({0.5f, 0, 0});
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Calls{"trigger.TriggerEnter:ball", "ball.TriggerEnter:trigger"}));
    RunFixedSteps(3);
    EXPECT_EQ(Take(), (Calls{"trigger.TriggerStay:ball", "ball.TriggerStay:trigger", "trigger.TriggerStay:ball",
                             "ball.TriggerStay:trigger", "trigger.TriggerStay:ball", "ball.TriggerStay:trigger"}));
    // Two steps run although one ends the contact, so the single pair of exits also shows that
    // Exit is not repeated.
    ball->GetTransform().SetPosition({5, 0, 0});
    RunFixedSteps(2);
    EXPECT_EQ(Take(), (Calls{"trigger.TriggerExit:ball", "ball.TriggerExit:trigger"}));
    EXPECT_EQ(world->TouchingPairCount(), 0u);
}

TEST_F(ContactEventsTest, RemovingEitherSideEndsTheContactWithOneExit) {
    struct Case {
        const char* how;
        std::function<void(ContactEventsTest&)> act;
        Calls expected;
    };
    // An object that is deactivated or destroyed gets no Exit of its own, so the other side alone
    // is listed. When just a collider or the body goes, both objects and their loggers stay active
    // and both are told.
    const Case cases[] = {
        {"ball collider disabled",
         [](ContactEventsTest& t) { t.ball->SetEnabled(false); },
         {"trigger.TriggerExit:ball", "ball.TriggerExit:trigger"}},
        {"ball deactivated",
         [](ContactEventsTest& t) { t.ball->GetGameObject().SetActive(false); },
         {"trigger.TriggerExit:ball"}},
        {"ball destroyed at the end of the frame",
         [](ContactEventsTest& t) { Destroy(&t.ball->GetGameObject()); },
         {"trigger.TriggerExit:ball"}},
        {"ball destroyed now",
         [](ContactEventsTest& t) { DestroyImmediate(&t.ball->GetGameObject()); },
         {"trigger.TriggerExit:ball"}},
        {"ball collider destroyed",
         [](ContactEventsTest& t) { DestroyImmediate(t.ball); },
         {"trigger.TriggerExit:ball", "ball.TriggerExit:trigger"}},
        {"ball's body removed",
         [](ContactEventsTest& t) { DestroyImmediate(t.ball->GetAttachedRigidbody()); },
         {"trigger.TriggerExit:ball", "ball.TriggerExit:trigger"}},
        {"trigger deactivated",
         [](ContactEventsTest& t) { t.zone->GetGameObject().SetActive(false); },
         {"ball.TriggerExit:trigger"}},
        {"trigger destroyed",
         [](ContactEventsTest& t) { Destroy(&t.zone->GetGameObject()); },
         {"ball.TriggerExit:trigger"}},
    };
    for (const Case& c : cases) {
        MakeTriggerAndBall();
        ball->GetTransform().SetPosition({0, 0, 0});
        RunFixedSteps(1);
        ASSERT_EQ(Take().size(), 2u) << c.how;
        c.act(*this);
        // Three steps give a deferred Destroy time to take effect and would expose a second Exit.
        RunFixedSteps(3);
        // Stays may come first when the removal waits for the end of the frame.
        Calls seen = Take();
        std::erase_if(seen, [](const std::string& s) { return s.find("Stay") != std::string::npos; });
        EXPECT_EQ(seen, c.expected) << c.how;
        EXPECT_EQ(world->TouchingPairCount(), 0u) << c.how;
        // Clean slate for the next case.
        for (GameObject* go : GetEngine().Scenes().GetActiveScene()->GetRootGameObjects()) DestroyImmediate(go);
        Take();
    }
}

TEST_F(ContactEventsTest, TriggerPairsNeedABodyOnOneSide) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    Listen(&zone->GetGameObject(), "zone");
    // still and otherTrigger get no logger. They also overlap each other, as the second box spans
    // x from 0 to 1, but that pair leaves no trace in the log.
    SphereCollider* still = Sphere("still", {0, 0, 0}, 0.5f);
    BoxCollider* other = Box("otherTrigger", {0.5f, 0, 0}, {1, 1, 1}, 0, true);
    RunFixedSteps(2);
    EXPECT_EQ(Take(), Calls{}) << "static against static";

    Rigidbody* body = Body(still);
    body->useGravity = false;
    RunFixedSteps(1);
    EXPECT_EQ(Take(), Calls{"zone.TriggerEnter:still"}) << "a dynamic body";

    Body(other, true);
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Calls{"zone.TriggerStay:still", "zone.TriggerEnter:otherTrigger"}))
        << "trigger against trigger with a kinematic body";
}

TEST_F(ContactEventsTest, KinematicBodyMovedIntoAStaticTriggerReportsIt) {
    BoxCollider* gate = Box("gate", {5, 0, 0}, {1, 1, 1}, 0, true);  // spans x 4.5 .. 5.5
    Listen(&gate->GetGameObject(), "gate");
    auto* runner = Object("runner", {0.3f, 0, 0}, 8)->AddComponent<CapsuleCollider>();
    runner->radius = 0.5f;
    runner->height = 2.0f;
    Rigidbody* body = Body(runner, true);
    RunFixedSteps(1);
    std::vector<Calls> perStep;
    // The capsule reaches 0.5 to either side of x. At 3.3 its edge is at 3.8, short of the gate;
    // at 4.3 it reaches 4.8 and enters; at 6.3 its rear edge is at 5.8, past 5.5, and it exits.
    for (float x : {1.3f, 2.3f, 3.3f, 4.3f, 5.3f, 6.3f}) {
        body->MovePosition({x, 0, 0});
        RunFixedSteps(1);
        // The move has to be carried out within the step itself; a body lagging one step behind
        // would shift the whole table of events.
        EXPECT_NEAR(runner->GetTransform().GetPosition().x, x, 1e-5f);
        perStep.push_back(Take());
    }
    EXPECT_EQ(perStep,
              (std::vector<Calls>{
                  {}, {}, {}, {"gate.TriggerEnter:runner"}, {"gate.TriggerStay:runner"}, {"gate.TriggerExit:runner"}}));
}

TEST_F(ContactEventsTest, CollisionReportsContactPointsNormalsAndImpactSpeed) {
    BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {10, 1, 10});  // top face at y = 0
    ContactLog* groundLog = Listen(&ground->GetGameObject(), "ground");
    SphereCollider* ball = Sphere("ball", {0, 0.7f, 0}, 0.5f);
    Rigidbody* body = Body(ball);
    body->velocity = {0, -6, 0};
    ContactLog* ballLog = Listen(&ball->GetGameObject(), "ball");

    ASSERT_TRUE(RunUntil([&] { return !ballLog->collisions.empty(); }, 1.0f));
    ASSERT_EQ(Take(), (Calls{"ground.CollisionEnter:ball", "ball.CollisionEnter:ground"}));
    // These references point into logs that later callbacks append to, so they are read before the
    // next step runs.
    const ContactLog::Seen& hitBall = ballLog->collisions[0];
    const ContactLog::Seen& hitGround = groundLog->collisions[0];
    ASSERT_FALSE(hitBall.contacts.empty());
    EXPECT_NEAR(hitBall.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_NEAR(hitBall.contacts[0].normal.y, 1.0f, 1e-3f) << "away from the ground, into the ball";
    EXPECT_NEAR(hitGround.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(hitBall.contacts[0].thisCollider, ball);
    // Relative velocity is the other side's minus the receiver's own: 0 - (-6) = 6 for the ball
    // and -6 - 0 = -6 for the ground, with 5.9 leaving some slack.
    EXPECT_GT(hitBall.relativeVelocity.y, 5.9f) << "the ground rises towards the ball at the impact speed";
    EXPECT_LT(hitGround.relativeVelocity.y, -5.9f);
    EXPECT_EQ(hitBall.rigidbody, nullptr);
    EXPECT_EQ(hitGround.rigidbody, body);
    EXPECT_EQ(hitGround.gameObject, &ball->GetGameObject());

    RunFixedSteps(3);
    EXPECT_EQ(Take(), (Calls{"ground.CollisionStay:ball", "ball.CollisionStay:ground", "ground.CollisionStay:ball",
                             "ball.CollisionStay:ground", "ground.CollisionStay:ball", "ball.CollisionStay:ground"}));
    EXPECT_FALSE(ballLog->collisions.back().contacts.empty());

    ball->GetTransform().SetPosition({0, 5, 0});
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Calls{"ground.CollisionExit:ball", "ball.CollisionExit:ground"}));
    // An Exit still appends a record, but without contact points, so a handler cannot count on
    // contacts[0] there.
    EXPECT_TRUE(ballLog->collisions.back().contacts.empty());
}

TEST_F(ContactEventsTest, APairEntersOnceHoweverManyTrianglesItTouches) {
    // A 4 x 4 grid of quads as the floor, under a box resting across many of them.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (int z = 0; z <= 4; ++z)
        for (int x = 0; x <= 4; ++x) vertices.push_back({x - 2.0f, 0.0f, z - 2.0f});
    for (int z = 0; z < 4; ++z) {
        for (int x = 0; x < 4; ++x) {
            int i = z * 5 + x;
            // i is the quad's corner with the lowest x and z, i + 1 its neighbour in x and i + 5
            // in z. The first quad gives 0, 5, 6 and 0, 6, 1, wound so that the fronts face up
            // towards the crate.
            triangles.insert(triangles.end(), {i, i + 5, i + 6, i, i + 6, i + 1});
        }
    }
    auto* floor = Object("floor", {0, 0, 0})->AddComponent<MeshCollider>();
    floor->SetMesh(vertices, triangles);
    Listen(&floor->GetGameObject(), "floor");
    // The crate spans -1.5 to 1.5 in x and z, so it lies over part of all 16 quads. Its underside
    // starts at 0.6 - 0.5 = 0.1 above the floor.
    BoxCollider* crate = Box("crate", {0, 0.6f, 0}, {3, 1, 3});
    Body(crate);
    RunFixedSteps(40);
    Calls all = Take();
    EXPECT_EQ(std::count(all.begin(), all.end(), "floor.CollisionEnter:crate"), 1);
    // Contact may shift between triangles while the crate settles; that must not break the pair.
    EXPECT_EQ(std::count(all.begin(), all.end(), "floor.CollisionExit:crate"), 0);
    RunFixedSteps(1);
    EXPECT_EQ(Take(), Calls{"floor.CollisionStay:crate"});
    EXPECT_NEAR(crate->GetTransform().GetPosition().y, 0.5f, 0.03f) << "rests on the mesh";
}

TEST_F(ContactEventsTest, LayerChangesAndTheMatrixEndAndStartContacts) {
    // The trigger is on layer 0. Layer 8 is not affected by this rule, so the ball first makes
    // contact and then loses it on moving to layer 12, without leaving the cube.
    Physics::IgnoreLayerCollision(12, 0);
    MakeTriggerAndBall();
    ball->GetGameObject().SetLayer(8);
    ball->GetTransform().SetPosition({0, 0, 0});
    RunFixedSteps(1);
    ASSERT_EQ(Take().size(), 2u);

    ball->GetGameObject().SetLayer(12);
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Calls{"trigger.TriggerExit:ball", "ball.TriggerExit:trigger"}));
    RunFixedSteps(1);
    EXPECT_EQ(Take(), Calls{});

    Physics::IgnoreLayerCollision(12, 0, false);
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Calls{"trigger.TriggerEnter:ball", "ball.TriggerEnter:trigger"}));
    // The layers are given in reverse order here, with the same effect: the matrix is symmetric.
    Physics::IgnoreLayerCollision(0, 12);
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Calls{"trigger.TriggerExit:ball", "ball.TriggerExit:trigger"}));
}

TEST_F(ContactEventsTest, CallbacksMayDestroyOrDeactivateWhatTheyTouch) {
    MakeTriggerAndBall();
    ContactLog* zoneLog = zone->GetGameObject().GetComponent<ContactLog>();
    zoneLog->action = [&](const std::string& hook, Collider* other) {
        // The ball is destroyed inside the trigger's callback, before its own Enter is sent, so
        // dispatch has to check that a receiver still exists.
        if (hook == "TriggerEnter") DestroyImmediate(&other->GetGameObject());
    };
    ball->GetTransform().SetPosition({0, 0, 0});
    RunFixedSteps(2);
    EXPECT_EQ(Take(), (Calls{"trigger.TriggerEnter:ball", "trigger.TriggerExit:ball"}))
        << "the ball's own Enter is skipped: it is gone";

    // A pick-up that switches itself off when touched.
    zoneLog->action = [&](const std::string& hook, Collider*) {
        // This replaces the first action, so second is not destroyed. Deactivating the zone during
        // dispatch does not cancel the Enter still due to second, but the inactive zone gets no
        // Exit later.
        if (hook == "TriggerEnter") zone->GetGameObject().SetActive(false);
    };
    SphereCollider* second = Sphere("second", {0, 0, 0}, 0.5f);
    Body(second, true);
    Listen(&second->GetGameObject(), "second");
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Calls{"trigger.TriggerEnter:second", "second.TriggerEnter:trigger"}));
    RunFixedSteps(2);
    EXPECT_EQ(Take(), Calls{"second.TriggerExit:trigger"});
}

TEST_F(ContactEventsTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    MakeTriggerAndBall();
    // The trigger's Enter is in the expected log although this action throws, so the entry is
    // written before the action runs. The Stay entries of the second step show that the pair
    // survives the exception.
    zone->GetGameObject().GetComponent<ContactLog>()->action = [](const std::string& hook, Collider*) {
        if (hook == "TriggerEnter") throw std::runtime_error("boom");
    };
    ball->GetTransform().SetPosition({0, 0, 0});
    RunFixedSteps(2);
    EXPECT_EQ(Take(), (Calls{"trigger.TriggerEnter:ball", "ball.TriggerEnter:trigger", "trigger.TriggerStay:ball",
                             "ball.TriggerStay:trigger"}));
    EXPECT_TRUE(HasLog(engine::Log::Level::Exception, "Exception in OnTriggerEnter of 'trigger': boom")) << LogDump();
}

TEST_F(ContactEventsTest, ChildCollidersReportToTheirObjectAndTheBodyObject) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    Listen(&zone->GetGameObject(), "zone");
    GameObject* root = Object("root", {0, 0, 0});
    Listen(root, "root");
    root->AddComponent<Rigidbody>()->isKinematic = true;
    // The arm has a collider but no body of its own, so its contacts belong to the body on root.
    // Both hear of the zone, whereas the zone gets one Enter, naming the collider's object.
    GameObject* arm = Object("arm", {0.5f, 0, 0}, 0, root);
    arm->AddComponent<SphereCollider>()->radius = 0.25f;
    Listen(arm, "arm");
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Calls{"zone.TriggerEnter:arm", "arm.TriggerEnter:zone", "root.TriggerEnter:zone"}));
}

TEST_F(ContactEventsTest, SwitchingATriggerToSolidEndsTheTriggerContact) {
    BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {10, 1, 10}, 0, true);
    Listen(&ground->GetGameObject(), "ground");
    // The ball's lowest point is at 0.45 - 0.5 = -0.05, already below the top face at 0, so the
    // overlap needs no motion.
    SphereCollider* ball = Sphere("ball", {0, 0.45f, 0}, 0.5f);
    Rigidbody* body = Body(ball);
    body->useGravity = false;
    RunFixedSteps(1);
    EXPECT_EQ(Take(), Calls{"ground.TriggerEnter:ball"});
    // The pair changes kind without separating: in one step the trigger contact closes, then the
    // collision opens.
    ground->isTrigger = false;
    body->useGravity = true;
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Calls{"ground.TriggerExit:ball", "ground.CollisionEnter:ball"}));
}

}  // namespace
