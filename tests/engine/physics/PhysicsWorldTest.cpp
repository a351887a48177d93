/*
 * Tests the link between engine components and the Bullet objects that the world keeps for them.
 * Counts of colliders, bodies and Bullet objects are compared after activation, destruction and
 * late world creation, with raycasts confirming what can really be hit. Other tests cover silence
 * after shutdown, creating components from type names and JSON, meshes with bad indices, and
 * collider bounds. Most changes are followed by a fixed step or frame, so the world can take them
 * in before the checks.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

using namespace physics_test;

namespace {

using Calls = std::vector<std::string>;

class PhysicsWorldTest : public PhysicsFixture {};

TEST_F(PhysicsWorldTest, BulletWorldFollowsActivationAndDestruction) {
    Box("static", {0, 0, 0}, {1, 1, 1});
    Box("trigger", {3, 0, 0}, {1, 1, 1}, 0, true);
    GameObject* rig = Object("rig", {0, 5, 0});
    rig->AddComponent<Rigidbody>()->useGravity = false;
    rig->AddComponent<SphereCollider>();
    GameObject* arm = Object("arm", {1, 5, 0}, 0, rig);
    arm->AddComponent<BoxCollider>();                       // part of the body's shape
    arm->AddComponent<SphereCollider>()->isTrigger = true;  // rides along as its own object
    RunFixedSteps(1);
    // Colliders are counted per component, Bullet objects per simulated object. The rig's sphere
    // and the arm's box share the body's single object, so five colliders give four objects.
    EXPECT_EQ(world->ColliderCount(), 5u);
    EXPECT_EQ(world->BodyCount(), 1u);
    EXPECT_EQ(world->BulletObjectCount(), 4) << "two static objects, the body, the riding trigger";

    // Switching off the rig also takes out its child's colliders: three of the five leave, and so
    // do the body and the riding trigger.
    rig->SetActive(false);
    RunFixedSteps(1);
    EXPECT_EQ(world->ColliderCount(), 2u);
    EXPECT_EQ(world->BodyCount(), 0u);
    EXPECT_EQ(world->BulletObjectCount(), 2);

    rig->SetActive(true);
    RunFixedSteps(1);
    EXPECT_EQ(world->BulletObjectCount(), 4);
    RaycastHit hit;
    // The arm also carries a trigger sphere at the same place; ignoring triggers means that only
    // the solid box can answer the ray.
    ASSERT_TRUE(Physics::Raycast({1, 10, 0}, {0, -1, 0}, hit, 20.0f, Physics::ALL_LAYERS,
                                 Physics::QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "arm");

    // One collider goes but the object count stays at four, because the body still has the rig's
    // sphere and the trigger is an object of its own.
    DestroyImmediate(arm->GetComponent<BoxCollider>());
    RunFixedSteps(1);
    EXPECT_EQ(world->ColliderCount(), 4u);
    EXPECT_EQ(world->BulletObjectCount(), 4);
    Destroy(rig);
    RunFrames(1);
    EXPECT_EQ(world->ColliderCount(), 2u);
    EXPECT_EQ(world->BodyCount(), 0u);
    EXPECT_EQ(world->BulletObjectCount(), 2);
    // No step follows, so immediate destruction has to remove the Bullet objects at once.
    for (GameObject* go : GetEngine().Scenes().GetActiveScene()->GetRootGameObjects()) DestroyImmediate(go);
    EXPECT_EQ(world->BulletObjectCount(), 0);
}

TEST_F(PhysicsWorldTest, CollidersEnabledBeforeTheWorldJoinIt) {
    // The components below are created while no world exists, so the new world has to find them
    // itself.
    world.reset();
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
    BoxCollider* box = Box("early", {0, 0, 5}, {1, 1, 1});
    Rigidbody* body = Body(box, true);
    // This disabled box lies nearer on the ray than "early" (z 3 against 5), so it would be hit
    // first if it had wrongly joined.
    Box("gone", {0, 0, 3}, {1, 1, 1})->SetEnabled(false);
    world = std::make_unique<PhysicsWorld>();
    GetEngine().AddModule(world.get());
    EXPECT_EQ(world->ColliderCount(), 1u);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.Get(), box);
    EXPECT_EQ(hit.rigidbody.Get(), body);
}

TEST_F(PhysicsWorldTest, ShutdownSilencesContactCalls) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    Listen(&zone->GetGameObject(), "zone");
    Body(Sphere("ball", {0, 0, 0}, 0.5f), true);
    RunFixedSteps(1);
    EXPECT_EQ(Take(), Calls{"zone.TriggerEnter:ball"});
    // The ball is destroyed while still inside the zone, which would otherwise be a reason for a
    // TriggerExit. After shutdown nothing may be reported.
    world->Shutdown();
    for (GameObject* go : GetEngine().Scenes().GetActiveScene()->GetRootGameObjects())
        if (go->GetName() == "ball") DestroyImmediate(go);
    RunFixedSteps(1);
    EXPECT_EQ(Take(), Calls{});
}

TEST_F(PhysicsWorldTest, PhysicsComponentsAreCreatedAndFilledByTypeName) {
    GameObject* go = Object("crate", {0, 0, 0});
    // Builds a component from its registered type and reads the JSON fields before attaching it,
    // so it joins the object already filled. Ownership passes to the object. An unknown type, or
    // one without a creator, yields null, which the ASSERT_TRUE on all five pointers catches.
    auto add = [&](const char* type, const char* fields) {
        const TypeInfo* info = TypeRegistry::Instance().Find(type);
        EXPECT_NE(info, nullptr) << type;
        if (!info || !info->create) return static_cast<Component*>(nullptr);
        engine::Object* o = info->create();
        detail::LoggingReadContext ctx(type);
        info->ReadFields(info->toSelf(o), Json::parse(fields), ctx);
        EXPECT_EQ(ctx.problems, 0) << type;
        return go->AddComponent(std::unique_ptr<Component>(static_cast<Component*>(o)));
    };
    auto* box = dynamic_cast<BoxCollider*>(
        add("BoxCollider", R"({"size": [2, 3, 4], "center": [0, 1, 0], "isTrigger": true})"));
    auto* sphere = dynamic_cast<SphereCollider*>(add("SphereCollider", R"({"radius": 2.5})"));
    auto* capsule =
        dynamic_cast<CapsuleCollider*>(add("CapsuleCollider", R"({"radius": 0.3, "height": 1.8, "direction": 2})"));
    auto* mesh = dynamic_cast<MeshCollider*>(
        add("MeshCollider", R"({"vertices": [[0,0,0],[0,0,1],[1,0,0]], "triangles": [0, 1, 2]})"));
    auto* rb = dynamic_cast<Rigidbody*>(add(
        "Rigidbody", R"({"mass": 3, "drag": 0.8, "isKinematic": true, "maxAngularVelocity": 30, "constraints": 112})"));
    ASSERT_TRUE(box && sphere && capsule && mesh && rb);
    EXPECT_EQ(box->size, Vector3(2, 3, 4));
    EXPECT_EQ(box->center, Vector3(0, 1, 0));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(sphere->radius, 2.5f);
    EXPECT_EQ(capsule->direction, CapsuleCollider::Direction::Z);
    EXPECT_EQ(capsule->height, 1.8f);
    RunFixedSteps(1);
    EXPECT_EQ(mesh->TriangleCount(), 1);
    EXPECT_EQ(rb->mass, 3.0f);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_EQ(rb->constraints, Rigidbody::Constraints::FreezeRotation);
    EXPECT_EQ(box->GetAttachedRigidbody(), rb);
    EXPECT_FALSE(static_cast<bool>(TypeRegistry::Instance().Find("Collider")->create)) << "the base can't be made";
}

TEST_F(PhysicsWorldTest, BrokenMeshesCollideWithNothingAndSaySo) {
    auto* mesh = Object("broken", {0, 0, 0})->AddComponent<MeshCollider>();
    // With two vertices only indices 0 and 1 are valid. Four indices leave one over after the
    // first triple, and that triple (0, 1, 7) refers to a missing vertex, so no triangle remains.
    mesh->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7, 2});
    RunFixedSteps(1);
    EXPECT_TRUE(HasLog(Log::Level::Warning, "refer to missing vertices")) << LogDump();
    EXPECT_TRUE(HasLog(Log::Level::Warning, "not a multiple of 3"));
    EXPECT_TRUE(HasLog(Log::Level::Warning, "has no triangles"));
    EXPECT_EQ(world->BulletObjectCount(), 0);
    EXPECT_FALSE(Physics::Raycast({0.2f, 1, 0.2f}, {0, -1, 0}, 5.0f));
    // The same component must recover once it gets a valid mesh. The ray at x 0.2, z 0.2 falls
    // inside this triangle, since 0.2 + 0.2 is less than 1.
    mesh->SetMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    RunFixedSteps(1);
    EXPECT_TRUE(Physics::Raycast({0.2f, 1, 0.2f}, {0, -1, 0}, 5.0f));
}

TEST_F(PhysicsWorldTest, BoundsFollowTheShapeAndTransform) {
    BoxCollider* box = Box("box", {1, 2, 3}, {2, 4, 6});
    box->center = {1, 0, 0};
    Collider::Bounds b = box->GetBounds();
    EXPECT_EQ(b.center, Vector3(2, 2, 3));
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    // A quarter turn about y swaps the x and z half sizes, 1 and 3. The centre offset now points
    // along z, so the transform's position lies right on the face of the bounds and Contains has
    // to include the boundary.
    box->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    b = box->GetBounds();
    EXPECT_NEAR(b.extents.x, 3.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-4f);
    EXPECT_TRUE(b.Contains(box->GetTransform().GetPosition()));
}

}  // namespace
