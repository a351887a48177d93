/*
 * Checks ray casts, sphere casts and sphere overlaps against box, sphere, capsule and mesh
 * colliders whose hit distances can be worked out by hand. Many targets lie on the z axis and are
 * probed from the origin, so a ray's hit distance equals the depth of the surface. Layer masks,
 * triggers and back faces are varied through call arguments and global switches on Physics. Some
 * tests query straight after an edit, which pins down whether a change is visible at once, on the
 * next frame or after SyncTransforms. Tables of cases destroy their target before the next one is
 * made, so nothing stale is hit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

using namespace physics_test;

namespace {

constexpr float EPS = 1e-4f;

// The checks do not stop the test, so all three axes are compared even when the first is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class PhysicsQuery : public PhysicsFixture {
protected:
    // A quad facing -z (its front) at depth z, one unit either side of the axis.
    static MeshCollider* Quad(const std::string& name, float z, int layer = 0) {
        auto* mesh = Object(name, Vector3::Zero(), layer)->AddComponent<MeshCollider>();
        // The first triangle's edges give (0, 2, 0) x (2, 2, 0) = (0, 0, -4), hence the front
        // towards -z. Both triangles share the diagonal through the centre, so a ray down the axis
        // also shows that no gap opens there.
        mesh->SetMesh({{-1, -1, z}, {-1, 1, z}, {1, 1, z}, {1, -1, z}}, {0, 1, 2, 0, 2, 3});
        return mesh;
    }
    // height includes the round ends: with radius 0.5 and height 3 the straight part is 2 long and
    // the tip lies 1.5 from the centre.
    static CapsuleCollider* Capsule(const std::string& name, const Vector3& p, float radius, float height,
                                    CapsuleCollider::Direction direction, int layer = 0) {
        auto* c = Object(name, p, layer)->AddComponent<CapsuleCollider>();
        c->radius = radius;
        c->height = height;
        c->direction = direction;
        return c;
    }
};

// ---- Raycast ----------------------------------------------------------------------------------------

TEST_F(PhysicsQuery, RaycastHitsEachKindWithPointNormalDistanceAndHonoursTheMask) {
    struct Case {
        const char* kind;
        std::function<Collider*()> make;
        float distance;
    };
    // Box and sphere extend 1 towards the ray from depth 5, giving 4. The capsule gives 5 - 0.5 =
    // 4.5 across the ray and 5 - 1.5 = 3.5 along it.
    const Case cases[] = {
        {"box",
         [] {
             return Box("target", {0, 0, 5}, {2, 2, 2}, 5);
         },
         4.0f},
        {"sphere",
         [] {
             return Sphere("target", {0, 0, 5}, 1.0f, 5);
         },
         4.0f},
        {"capsule across the ray",
         [] {
             return Capsule("target", {0, 0, 5}, 0.5f, 3.0f, CapsuleCollider::Direction::X, 5);
         },
         4.5f},
        {"capsule along the ray",
         [] {
             return Capsule("target", {0, 0, 5}, 0.5f, 3.0f, CapsuleCollider::Direction::Z, 5);
         },
         3.5f},
        {"mesh", [] { return Quad("target", 4.0f, 5); }, 4.0f},
    };
    for (const Case& c : cases) {
        Collider* target = c.make();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << c.kind;
        EXPECT_NEAR(hit.distance, c.distance, EPS) << c.kind;
        ExpectNear(hit.point, {0, 0, c.distance}, EPS, c.kind);
        ExpectNear(hit.normal, {0, 0, -1}, EPS, c.kind);
        EXPECT_EQ(hit.collider.Get(), target) << c.kind;
        EXPECT_EQ(hit.rigidbody.Get(), nullptr) << c.kind;

        EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, 10.0f, 1 << 5)) << c.kind << ": direction is normalised";
        EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, ~(1 << 5))) << c.kind << ": layer masked out";
        EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 10.0f)) << c.kind << ": pointing away";
        // The tallest shapes in the table reach y = 1, so a ray at y = 3 clears them all.
        EXPECT_FALSE(Physics::Raycast({0, 3, 0}, {0, 0, 1}, 10.0f)) << c.kind << ": passing above";
        DestroyImmediate(&target->GetGameObject());
    }
}

TEST_F(PhysicsQuery, RaycastStartingInsideAColliderIgnoresIt) {
    Sphere("behind", {0, 0, 10}, 1.0f);
    const std::vector<std::function<Collider*()>> around = {
        [] {
            return Box("around", {0, 0, 0}, {4, 4, 4});
        },
        [] {
            return Sphere("around", {0, 0, 0}, 2.0f);
        },
        [] {
            return Capsule("around", {0, 0, 0}, 1.0f, 4.0f, CapsuleCollider::Direction::Z);
        },
    };
    for (const auto& make : around) {
        Collider* inside = make();
        RaycastHit hit;
        // The ray starts at the centre of the surrounding shape. Its far wall is left out too, so
        // the first hit is the sphere behind, at 10 - 1 = 9.
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)) << inside->TypeName();
        EXPECT_EQ(hit.collider->GetGameObject().GetName(), "behind") << inside->TypeName();
        EXPECT_NEAR(hit.distance, 9.0f, EPS);
        // From just outside, the same collider is hit.
        ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.collider.Get(), inside);
        DestroyImmediate(&inside->GetGameObject());
    }
}

TEST_F(PhysicsQuery, RaycastLengthLimitsTheHit) {
    Box("wall", {0, 0, 5}, {2, 2, 2});  // front face at distance 4
    struct Case {
        float maxDistance;
        bool hits;
    };
    // The wall is tried just short of and just past distance 4. Zero, negative and NaN lengths
    // count as a miss, not as unlimited.
    for (Case c : {Case{3.99f, false}, Case{4.01f, true}, Case{Physics::INFINITE_DISTANCE, true}, Case{0.0f, false},
                   Case{-1.0f, false}, Case{std::nanf(""), false}}) {
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance), c.hits) << c.maxDistance;
    }
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::Zero(), 10.0f)) << "no direction";
}

TEST_F(PhysicsQuery, MeshFacesAreOneSidedUnlessBackfacesAreQueried) {
    Quad("quad", 4.0f);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 8}, {0, 0, -1}, 10.0f)) << "back face";
    Physics::queriesHitBackfaces = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 8}, {0, 0, -1}, hit, 10.0f));
    // The quad's own front points to -z; hit from behind, the reported normal is turned round to
    // +z, against the ray.
    ExpectNear(hit.normal, {0, 0, 1}, EPS, "normal faces the ray");
}

TEST_F(PhysicsQuery, TriggersAreHitAsTheQueryAsks) {
    Box("trigger", {0, 0, 3}, {1, 1, 1}, 0, true);
    Box("solid", {0, 0, 6}, {1, 1, 1});
    using Q = Physics::QueryTriggerInteraction;
    auto first = [](Q q) {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20.0f, Physics::ALL_LAYERS, q)
                   ? hit.collider->GetGameObject().GetName()
                   : std::string("none");
    };
    EXPECT_EQ(first(Q::UseGlobal), "trigger");
    EXPECT_EQ(first(Q::Ignore), "solid");
    EXPECT_EQ(first(Q::Collide), "trigger");
    // The switch affects UseGlobal; an explicit Collide still finds the trigger.
    Physics::queriesHitTriggers = false;
    EXPECT_EQ(first(Q::UseGlobal), "solid");
    EXPECT_EQ(first(Q::Collide), "trigger");
}

TEST_F(PhysicsQuery, RaycastAllListsEachColliderOnceNearestFirst) {
    // Creation order differs from depth order, so the expected list depends on sorting by
    // distance. The box aside starts at x = 4.5 and is missed.
    Box("far", {0, 0, 9}, {1, 1, 1});
    Box("near", {0, 0, 3}, {1, 1, 1});
    Box("middle", {0, 0, 6}, {1, 1, 1}, 4);
    Box("aside", {5, 0, 6}, {1, 1, 1});
    std::vector<std::string> names;
    for (const RaycastHit& h : Physics::RaycastAll({0, 0, 0}, {0, 0, 1}))
        names.push_back(h.collider->GetGameObject().GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"near", "middle", "far"}));

    std::vector<RaycastHit> hits;
    // The length of 7 drops far, whose face is at 8.5, and the mask drops middle on layer 4. The
    // vector starts empty, so the call fills it as well as returning the count.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, hits, 7.0f, ~(1 << 4)), 1);
    EXPECT_EQ(hits[0].collider->GetGameObject().GetName(), "near");
}

TEST_F(PhysicsQuery, HitOnAChildColliderReportsTheBodyAbove) {
    GameObject* root = Object("root", {0, 0, 5});
    Rigidbody* body = root->AddComponent<Rigidbody>();
    body->isKinematic = true;
    // The position is in world space: a local one would put the child at depth 10 and the hit at
    // 9.5 instead of 4.5.
    GameObject* child = Object("child", {0, 0, 5}, 0, root);
    child->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody.Get(), body);
    EXPECT_EQ(hit.GetTransform(), &root->GetTransform());
    EXPECT_EQ(hit.collider->GetAttachedRigidbody(), body);
    EXPECT_NEAR(hit.distance, 4.5f, EPS);
}

TEST_F(PhysicsQuery, QueriesSeeLayerChangesAndEnablingAtOnceAndMovesByTheNextFrame) {
    BoxCollider* box = Box("box", {0, 0, 5}, {1, 1, 1});
    RunFixedSteps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));

    // No step or frame runs between this change and the queries, so the new layer has to count
    // immediately.
    box->GetGameObject().SetLayer(9);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, ~(1 << 9)));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, 1 << 9));

    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f));
    Box("new", {0, 0, 2}, {1, 1, 1});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "new");
    DestroyImmediate(&hit.collider->GetGameObject());

    // A move is picked up by the first query of a later frame even without a physics step, or at
    // once through SyncTransforms.
    Time::timeScale = 0.0f;
    box->GetTransform().SetPosition({0, 0, 8});
    // The zero time scale keeps fixed steps out of this frame, so the move is not noticed through
    // the simulation.
    RunFrames(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, EPS);
    box->GetTransform().SetPosition({0, 0, 3});
    // No frame has passed since the previous query, so without this call the hit could stay at
    // 7.5.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, EPS);
}

// Field edits of a collider that does not move reach the queries of the next frame.
TEST_F(PhysicsQuery, QueriesSeeFieldEditsOfAStillCollider) {
    BoxCollider* box = Box("box", {0, 0, 5}, {1, 1, 1});
    RunFixedSteps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, EPS);

    // Half of 3 is 1.5, which brings the front face from 4.5 to 3.5. The transform is untouched,
    // so watching for moves alone would miss this.
    box->size = {3, 3, 3};
    RunFrames(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.5f, EPS);

    // The offset puts the middle at 5 - 1 = 4 and, with the enlarged size still in force, the face
    // at 4 - 1.5 = 2.5.
    box->center = {0, 0, -1};
    RunFrames(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, EPS);

    box->isTrigger = true;
    RunFrames(1);
    EXPECT_FALSE(
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, Physics::ALL_LAYERS, Physics::QueryTriggerInteraction::Ignore));
}

TEST_F(PhysicsQuery, ShapesFollowTheLossyScale) {
    GameObject* parent = Object("parent", {0, 0, 0});
    // The scale sits on the parent, so a box built without it would be hit at 4.5 instead of 4.
    parent->GetTransform().SetLocalScale({2, 2, 2});
    GameObject* child = Object("child", {0, 0, 5}, 0, parent);
    child->AddComponent<BoxCollider>();  // size 1, scaled to 2
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, EPS);

    SphereCollider* ball = Sphere("ball", {10, 0, 5}, 0.5f);
    ball->GetTransform().SetLocalScale({1, 3, 1});  // the largest axis scales the radius
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit));
    // The radius becomes 0.5 x 3 = 1.5 even along z, where the scale is 1: the shape stays a
    // sphere and does not turn into an ellipsoid.
    EXPECT_NEAR(hit.distance, 3.5f, EPS);

    // Rotated box: a 45 degree turn about y presents an edge to the ray.
    BoxCollider* turned = Box("turned", {20, 0, 5}, {2, 2, 2});
    turned->GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));
    ASSERT_TRUE(Physics::Raycast({20, 0, 0}, {0, 0, 1}, hit));
    // Half the diagonal of a 2 x 2 square is the root of 2, about 1.414, so the edge is met at
    // about 3.586.
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(2.0f), EPS);
}

// ---- SphereCast ------------------------------------------------------------------------------------

TEST_F(PhysicsQuery, SphereCastMeetsFacesEdgesAndRoundShapes) {
    // distance is how far the sphere's centre travels, while point lies on the surface touched.
    // For a face at depth 4 they differ by the radius: 3.5 against 4.
    struct Case {
        const char* what;
        std::function<void()> make;
        Vector3 origin;
        float distance;
        Vector3 point, normal;
    };
    // In the edge cases the centre passes 0.3 beside the edge at x = 1. They touch when the gap
    // along z is the root of 0.25 - 0.09, which is 0.4, so at 4 - 0.4 = 3.6, with the normal (0.3,
    // -0.4) / 0.5 = (0.6, -0.8). The capsule is met at y = 1, where its straight part ends.
    const Case cases[] = {
        {"box face",
         [] {
             Box("t", {0, 0, 5}, {2, 2, 2});
         },
         {0, 0, 0},
         3.5f,
         {0, 0, 4},
         {0, 0, -1}},
        {"box edge",
         [] {
             Box("t", {0, 0, 5}, {2, 2, 2});
         },
         {1.3f, 0, 0},
         3.6f,
         {1, 0, 4},
         {0.6f, 0, -0.8f}},
        {"sphere",
         [] {
             Sphere("t", {0, 0, 5}, 1.0f);
         },
         {0, 0, 0},
         3.5f,
         {0, 0, 4},
         {0, 0, -1}},
        {"capsule",
         [] {
             Capsule("t", {0, 0, 5}, 0.5f, 3.0f, CapsuleCollider::Direction::Y);
         },
         {0, 1, 0},
         4.0f,
         {0, 1, 4.5f},
         {0, 0, -1}},
        {"mesh face", [] { Quad("t", 4.0f); }, {0, 0, 0}, 3.5f, {0, 0, 4}, {0, 0, -1}},
        {"mesh edge", [] { Quad("t", 4.0f); }, {1.3f, 0, 0}, 3.6f, {1, 0, 4}, {0.6f, 0, -0.8f}},
    };
    for (const Case& c : cases) {
        c.make();
        RaycastHit hit;
        ASSERT_TRUE(Physics::SphereCast(c.origin, 0.5f, {0, 0, 1}, hit, 20.0f)) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        ExpectNear(hit.point, c.point, 1e-3f, c.what);
        ExpectNear(hit.normal, c.normal, 1e-3f, c.what);
        EXPECT_FALSE(Physics::SphereCast(c.origin, 0.5f, {0, 0, 1}, hit, c.distance - 0.01f)) << c.what;
        EXPECT_FALSE(Physics::SphereCast(c.origin, 0.5f, {0, 0, 1}, hit, 20.0f, ~1)) << c.what;
        // hit was also passed to the two casts that missed, and its collider is still needed here,
        // so a miss must leave the earlier result in place.
        DestroyImmediate(&hit.collider->GetGameObject());
    }
}

TEST_F(PhysicsQuery, SphereCastSkipsWhatItOverlapsAtTheStart) {
    Box("start", {0, 0, 0.5f}, {1, 1, 1});  // overlaps the sphere at the origin
    Box("ahead", {0, 0, 6}, {1, 1, 1});
    RaycastHit hit;
    // The face of ahead is at 5.5, and the radius takes off 0.25.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, hit, 20.0f));
    EXPECT_EQ(hit.collider->GetGameObject().GetName(), "ahead");
    EXPECT_NEAR(hit.distance, 5.25f, 1e-3f);
}

// ---- OverlapSphere ----------------------------------------------------------------------------

TEST_F(PhysicsQuery, OverlapSphereFindsTouchingShapesInEnableOrder) {
    Sphere("sphere near", {2.4f, 0, 0}, 0.5f);                                    // gap 2.4 - 0.5 = 1.9 < 2
    Box("box far", {0, 3.0f, 0}, {1, 1, 1});                                      // nearest face at 2.5
    Box("box corner", {2.0f, 2.0f, 0}, {1, 1, 1});                                // corner at (1.5, 1.5): 2.12 away
    Box("box edge on", {0, 0, -2.4f}, {1, 1, 1});                                 // face at 1.9
    Capsule("capsule", {0, 0, 2.4f}, 0.5f, 4.0f, CapsuleCollider::Direction::X);  // segment 2.4 away, radius 0.5
    Box("trigger", {-2.2f, 0, 0}, {1, 1, 1}, 10, true);                           // face at 1.7, layer 10
    Box("inside", {0, 0, 0}, {10, 10, 10});                                       // contains the sphere
    Quad("mesh", 1.5f);

    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->GetGameObject().GetName());
        return out;
    };
    // box far and box corner are out of reach. The corner box is less than 2 away on x and on y
    // taken singly, so comparing bounding boxes alone would let it in. The rest come back in
    // creation order, not by distance.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f)),
              (std::vector<std::string>{"sphere near", "box edge on", "capsule", "trigger", "inside", "mesh"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, 1 << 10)), (std::vector<std::string>{"trigger"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, 1 << 10, Physics::QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{}));
    // The small sphere touches no surface but lies within the box named inside, which counts as an
    // overlap because a box is solid.
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.1f));
    // ~1 removes layer 0 and leaves the trigger on layer 10 as a candidate, but its face is 1.7
    // away.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f, ~1));
}

}  // namespace
