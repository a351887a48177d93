/*
 * Checks the pose arithmetic of transforms and what happens to objects when their place in the
 * hierarchy changes. The first group builds small hierarchies and compares world and local values
 * through helpers that allow for float error. The second group moves objects between parents and
 * reads the recorder, the owning scenes and the change flags. Most checks run straight after the
 * call under test, without a frame in between, so the effects have to be immediate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

using test::EngineFixture;
using test::Probe;
using Events = std::vector<std::string>;

constexpr float EPS = 1e-4f;

// The tolerance is absolute and applies to each component, so tests with large coordinates pass a
// wider one.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = EPS) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Angles are compared around the circle: 350 and -10 degrees count as equal, where a plain
// subtraction would give 360.
void ExpectSameAngles(const Vector3& a, const Vector3& b, float degrees = 1e-2f) {
    EXPECT_NEAR(Mathf::DeltaAngle(a.x, b.x), 0.0f, degrees);
    EXPECT_NEAR(Mathf::DeltaAngle(a.y, b.y), 0.0f, degrees);
    EXPECT_NEAR(Mathf::DeltaAngle(a.z, b.z), 0.0f, degrees);
}

// Measures the angle between the two rather than comparing components, since a quaternion and its
// negation describe the same rotation.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float degrees = 0.01f) {
    EXPECT_LT(Quaternion::Angle(a, b), degrees);
}

class TransformMath : public EngineFixture {};

TEST_F(TransformMath, ChildWorldPoseComposesParentTranslationRotationAndScale) {
    GameObject* parent = GameObject::Create("p");
    parent->GetTransform().SetLocalPosition({1, 2, 3});
    parent->GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent->GetTransform().SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("c", parent);
    Transform& t = child->GetTransform();
    t.SetLocalPosition({1, 0, 0});
    // Yawing right by 90 degrees turns +X (right) into -Z (back).
    ExpectNear(t.GetPosition(), {1, 2, 1});
    ExpectSameRotation(t.GetRotation(), Quaternion::Euler(0, 90, 0));
    ExpectNear(t.GetLossyScale(), {2, 2, 2});
    ExpectNear(t.Forward(), {1, 0, 0});

    // Moving the parent afterwards moves the child's cached world pose too.
    parent->GetTransform().SetLocalPosition({0, 0, 0});
    ExpectNear(t.GetPosition(), {0, 0, -2});
    // Setting a world position runs the same chain backwards. With the parent at the origin,
    // undoing the yaw takes (4,4,4) to (-4,4,4), and halving for the scale gives the local
    // (-2,2,2).
    t.SetPosition({4, 4, 4});
    ExpectNear(t.GetPosition(), {4, 4, 4});
    ExpectNear(t.GetLocalPosition(), {-2, 2, 2});
}

TEST_F(TransformMath, SetParentKeepsWorldPoseOrLocalValues) {
    struct Case {
        const char* name;
        bool worldPositionStays;
    };
    for (const Case& c : {Case{"world pose stays", true}, Case{"local values stay", false}}) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("p");
        parent->GetTransform().SetLocalPosition({10, 0, 0});
        parent->GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
        // The scale is uneven on purpose of the case: a child turned against it would need a shear
        // to look exactly the same, which separate position, rotation and scale values cannot hold
        // in general. So the world scale is not compared below.
        parent->GetTransform().SetLocalScale({2, 1, 1});
        GameObject* obj = GameObject::Create("o");
        Transform& t = obj->GetTransform();
        t.SetLocalPosition({1, 2, 3});
        t.SetLocalRotation(Quaternion::Euler(30, 0, 0));
        const Vector3 worldBefore = t.GetPosition();
        const Quaternion rotationBefore = t.GetRotation();

        t.SetParent(&parent->GetTransform(), c.worldPositionStays);
        EXPECT_EQ(t.GetParent(), &parent->GetTransform());
        if (c.worldPositionStays) {
            ExpectNear(t.GetPosition(), worldBefore);
            ExpectSameRotation(t.GetRotation(), rotationBefore);
        } else {
            ExpectNear(t.GetLocalPosition(), {1, 2, 3});
            // With local values kept, (1,2,3) is scaled to (2,2,3), turned about Z to (-2,2,3) and
            // shifted to (8,2,3).
            ExpectNear(t.GetPosition(), parent->GetTransform().TransformPoint({1, 2, 3}));
        }
        // And back to the root, keeping the pose it has now.
        const Vector3 worldNow = t.GetPosition();
        // The default is to keep the world pose, and for an object without a parent the local and
        // world positions are the same.
        t.SetParent(nullptr);
        ExpectNear(t.GetPosition(), worldNow);
        ExpectNear(t.GetLocalPosition(), worldNow);
        // The object has been detached by now, so destroying the parent does not take it along and
        // the next line still has a live object to destroy.
        DestroyImmediate(parent);
        DestroyImmediate(obj);
    }
}

TEST_F(TransformMath, TransformPointAndInverseRoundTripThroughNestedNonUniformScale) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    GameObject* c = GameObject::Create("c", b);
    a->GetTransform().SetLocalPosition({3, -1, 2});
    a->GetTransform().SetLocalRotation(Quaternion::Euler(10, 20, 30));
    a->GetTransform().SetLocalScale({1, 2, 3});
    b->GetTransform().SetLocalPosition({0, 5, 0});
    b->GetTransform().SetLocalRotation(Quaternion::Euler(-40, 75, 5));
    b->GetTransform().SetLocalScale({0.5f, 1, 4});
    c->GetTransform().SetLocalPosition({1, 1, 1});
    c->GetTransform().SetLocalRotation(Quaternion::Euler(0, -120, 60));
    const Transform& t = c->GetTransform();
    // The rotated and unevenly scaled levels have to be undone in the reverse of the order they
    // were applied. The point with a coordinate of 100 makes rounding errors larger, hence the
    // tolerance of 1e-3.
    for (const Vector3& p : {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{-7, 0.5f, 100}}) {
        ExpectNear(t.InverseTransformPoint(t.TransformPoint(p)), p, 1e-3f);
        ExpectNear(t.TransformPoint(t.InverseTransformPoint(p)), p, 1e-3f);
    }
    ExpectNear(t.TransformPoint({0, 0, 0}), t.GetPosition());
    ExpectNear(t.InverseTransformDirection(t.TransformDirection({0, 1, 0})), {0, 1, 0});
    const Vector3 v{2, -3, 1};
    // A vector is an offset and not a place, so the translations of the three levels must not
    // enter into it in either direction.
    ExpectNear(t.InverseTransformVector(t.TransformVector(v)), v, 1e-3f);
}

TEST_F(TransformMath, LookAtPointsForwardAtTheTargetAndKeepsUpright) {
    GameObject* go = GameObject::Create("eye");
    Transform& t = go->GetTransform();
    t.SetPosition({1, 1, 1});
    struct Case {
        Vector3 target;
    };
    // From (1,1,1) these lie diagonally ahead, straight behind, to the left and above, and
    // straight ahead. The one behind needs a half turn, where a shortest-arc method has no unique
    // axis.
    for (const Case& c : {Case{{2, 1, 2}}, Case{{1, 1, -5}}, Case{{-3, 4, 1}}, Case{{1, 1, 9}}}) {
        t.LookAt(c.target);
        ExpectNear(t.Forward(), (c.target - t.GetPosition()).Normalized());
        EXPECT_NEAR(t.Right().y, 0.0f, EPS) << "no roll";
        // A level right axis alone would also allow an upside-down pose, so the up axis has to
        // point upwards as well.
        EXPECT_GT(t.Up().y, 0.0f);
    }
    // Straight up and onto itself: a defined rotation, never NaN.
    t.LookAt({1, 10, 1});
    // Looking straight up leaves the roll open, because the view direction is parallel to the
    // world's up axis. Only the forward direction is checked here.
    ExpectNear(t.Forward(), {0, 1, 0});
    const Quaternion before = t.GetRotation();
    t.LookAt(t.GetPosition());
    // A target at the object's own position gives no direction, so the rotation must stay exactly
    // as it was; no tolerance is used.
    EXPECT_EQ(t.GetRotation(), before);
}

TEST_F(TransformMath, EulerAnglesRoundTripThroughTheTransform) {
    GameObject* parent = GameObject::Create("p");
    // The parent's yaw makes local and world angles differ, so a setter that mixed up the two
    // spaces would fail the checks below.
    parent->GetTransform().SetEulerAngles({0, 45, 0});
    GameObject* go = GameObject::Create("o", parent);
    Transform& t = go->GetTransform();
    for (const Vector3& e : {Vector3{10, 20, 30}, Vector3{350, 0, 5}, Vector3{0, 270, 0}, Vector3{80, 190, 300}}) {
        t.SetLocalEulerAngles(e);
        ExpectSameAngles(t.GetLocalEulerAngles(), e);
        t.SetEulerAngles(e);
        ExpectSameAngles(t.GetEulerAngles(), e);
        ExpectSameRotation(t.GetRotation(), Quaternion::Euler(e));
    }
}

TEST_F(TransformMath, HierarchyQueriesAndSiblingOrder) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root);
    GameObject* b = GameObject::Create("b", root);
    GameObject* deep = GameObject::Create("deep", b);
    Transform& r = root->GetTransform();
    EXPECT_EQ(r.Find("b/deep"), &deep->GetTransform());
    // The path is followed step by step: "deep" exists under b, but that does not make "a/deep"
    // match.
    EXPECT_EQ(r.Find("a/deep"), nullptr);
    EXPECT_EQ(r.Find("missing"), nullptr);
    EXPECT_EQ(r.ChildCount(), 2);
    // An index outside the range gives null, whether it is too large or negative.
    EXPECT_EQ(r.GetChild(5), nullptr);
    EXPECT_EQ(r.GetChild(-1), nullptr);
    b->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(r.GetChild(0), &b->GetTransform());
    // Moving b to the front pushes a from index 0 to index 1.
    EXPECT_EQ(a->GetTransform().GetSiblingIndex(), 1);
    // Holds across levels: deep is a grandchild of the root, not a direct child.
    EXPECT_TRUE(deep->GetTransform().IsChildOf(&r));
    EXPECT_EQ(deep->GetTransform().Root(), &r);
    // A cycle is a caller's mistake: the check fails and the parent stays as it was.
    std::vector<std::string> failures;
    {
        // The handler collects the failure so that the test can go on. It refers to the local list
        // and is confined to this block, so later assertions are not caught by it.
        ScopedAssertHandler record([&](const Assert::Failure& f) { failures.push_back(f.message); });
        r.SetParent(&deep->GetTransform());
    }
    EXPECT_EQ(r.GetParent(), nullptr);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("descendant"), std::string::npos);
}

class TransformReparent : public EngineFixture {};

TEST_F(TransformReparent, ActivationFollowsTheNewParent) {
    struct Case {
        const char* name;
        bool fromActive;
        bool toActive;
        Events expected;
    };
    // The expected events come from comparing the active state before and after the move. Between
    // two active parents nothing may fire, while an object that was never active gets its Awake at
    // this point, ahead of OnEnable.
    const std::vector<Case> cases = {
        {"active to active", true, true, {}},
        {"active to inactive", true, false, {"o.OnDisable"}},
        {"inactive to active, never awoken", false, true, {"o.Awake", "o.OnEnable"}},
        {"inactive to inactive", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* from = GameObject::Create("from", nullptr, c.fromActive);
        GameObject* to = GameObject::Create("to", nullptr, c.toActive);
        GameObject* obj = GameObject::Create("o", from);
        AddProbe(obj, "o");
        // Drops what creating the object under an active parent recorded, so that the list holds
        // just the effects of the move.
        recorder.Clear();
        obj->GetTransform().SetParent(&to->GetTransform());
        EXPECT_EQ(recorder.Events(), c.expected);
        EXPECT_EQ(obj->ActiveInHierarchy(), c.toActive);
        // Moving under an inactive parent changes the state in the hierarchy but leaves the
        // object's own switch on.
        EXPECT_TRUE(obj->ActiveSelf());
        DestroyImmediate(from);
        DestroyImmediate(to);
    }
}

TEST_F(TransformReparent, MovingUnderAParentInAnotherSceneMovesTheSubtree) {
    Scene& first = GetEngine().Scenes().CreateScene("first");
    Scene& second = GetEngine().Scenes().CreateScene("second");
    GameObject* obj = GameObject::CreateIn(first, "obj");
    GameObject* child = GameObject::Create("child", obj);
    GameObject* anchor = GameObject::CreateIn(second, "anchor");
    ASSERT_EQ(child->GetScene(), &first);

    obj->GetTransform().SetParent(&anchor->GetTransform());
    EXPECT_EQ(obj->GetScene(), &second);
    EXPECT_EQ(child->GetScene(), &second);
    // The object was the first scene's one root, so both counts drop to zero: the subtree is
    // moved, child included, and no entry stays behind.
    EXPECT_EQ(first.RootCount(), 0);
    EXPECT_EQ(first.ObjectCount(), 0u);
    EXPECT_EQ(second.Find("child"), child);

    // Back to the root keeps it in the scene it is in now; unloading the first scene spares it.
    obj->GetTransform().SetParent(nullptr);
    EXPECT_EQ(obj->GetScene(), &second);
    // The two roots are the anchor and the object just detached.
    EXPECT_EQ(second.RootCount(), 2);
    Ref<GameObject> childRef(child);
    // If the first scene still listed the moved objects, unloading it would destroy them here.
    GetEngine().Scenes().UnloadSceneAsync(&first);
    RunFrames(1);
    EXPECT_TRUE(childRef);
    EXPECT_TRUE(child->ActiveInHierarchy());
}

TEST_F(TransformReparent, HasChangedIsSetOnEveryDescendant) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    GameObject* c = GameObject::Create("c", b);
    // Building the hierarchy may already have set the flags, so they are cleared before the move
    // that is being tested.
    for (GameObject* g : {a, b, c}) g->GetTransform().hasChanged = false;
    a->GetTransform().SetLocalPosition({0, 1, 0});
    EXPECT_TRUE(b->GetTransform().hasChanged);
    EXPECT_TRUE(c->GetTransform().hasChanged);
    // A reader clears a child's flag without reading its pose; the next parent move must set it again.
    c->GetTransform().hasChanged = false;
    a->GetTransform().SetLocalPosition({0, 2, 0});
    EXPECT_TRUE(c->GetTransform().hasChanged);
    ExpectNear(c->GetTransform().GetPosition(), {0, 2, 0});
}

}  // namespace
}  // namespace engine
