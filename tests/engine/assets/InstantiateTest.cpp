/*
 * Checks what copying a GameObject tree or a component does to references, placement and lifecycle
 * hooks. The tests build a small tree or load one from the fixture's store, call Instantiate and
 * inspect the result beside its original. AssetsProbe serves both purposes: its reference fields
 * show what was remapped, and its static counters show how many hooks ran. Those counters are
 * shared by all probes, so where hooks are counted the original is kept asleep, or the counters
 * are reset before the copy is made.
 */
#include <gtest/gtest.h>

#include "AssetsTestSupport.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Scene.h"

using namespace engine;
using namespace assets_test;

namespace {

class AssetsInstantiate : public AssetsFixture {};

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Wires one reference of each kind the probe offers (object, component, transform, list entry,
// data record, nested struct field), some into the tree and some out of it. The inside ones must
// land on the copy's own parts, the others must keep their old target.
TEST_F(AssetsInstantiate, RemapsInsideReferencesAndKeepsOutsideOnes) {
    GameObject* outside = GameObject::Create("Outside");
    AssetsRecord record;  // an asset-like object outside the tree
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    auto* rootProbe = root->AddComponent<AssetsProbe>();
    auto* childProbe = child->AddComponent<AssetsProbe>();
    rootProbe->target = child;
    rootProbe->peer = childProbe;
    rootProbe->pivot = &outside->GetTransform();
    // One list holds an inside and an outside entry, so remapping has to be decided per element
    // and not for the list as a whole.
    rootProbe->list = {child, outside};
    rootProbe->data = &record;
    rootProbe->tuning.focus = root;
    childProbe->peer = rootProbe;
    childProbe->target = outside;

    GameObject* copy = Instantiate(root, nullptr, Vector3(5, 0, 0), Quaternion::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->GetName(), "Root(Clone)");
    ExpectNear(copy->GetTransform().GetPosition(), {5, 0, 0});
    ExpectNear(copy->GetTransform().GetEulerAngles(), {0, 90, 0});
    GameObject* copyChild = ObjectAt(copy, "Child");
    ASSERT_NE(copyChild, nullptr);
    auto* cp = copy->GetComponent<AssetsProbe>();
    auto* ccp = copyChild->GetComponent<AssetsProbe>();
    EXPECT_EQ(cp->target.Get(), copyChild);
    EXPECT_EQ(cp->peer.Get(), ccp);
    EXPECT_EQ(cp->tuning.focus.Get(), copy);
    EXPECT_EQ(ccp->peer.Get(), cp);
    EXPECT_EQ(cp->pivot.Get(), &outside->GetTransform());
    ASSERT_EQ(cp->list.size(), 2u);
    EXPECT_EQ(cp->list[0].Get(), copyChild);
    EXPECT_EQ(cp->list[1].Get(), outside);
    EXPECT_EQ(cp->data.Get(), &record);
    EXPECT_EQ(ccp->target.Get(), outside);
    // The original is untouched.
    EXPECT_EQ(rootProbe->target.Get(), child);
    EXPECT_EQ(childProbe->peer.Get(), rootProbe);

    // A component copy is the matching component of a copy of its object; its object's tree is
    // all that is copied, so the reference to the root's probe now points outside and is kept.
    AssetsProbe* single = Instantiate(childProbe);
    ASSERT_NE(single, nullptr);
    EXPECT_NE(single, childProbe);
    EXPECT_EQ(single->GetGameObject().GetName(), "Child(Clone)");
    // The original hangs under Root, but with no parent argument the copy becomes a root object
    // itself.
    EXPECT_EQ(single->GetTransform().GetParent(), nullptr);
    EXPECT_EQ(single->peer.Get(), rootProbe);
    ExpectNear(single->GetTransform().GetPosition(), child->GetTransform().GetPosition());

    // Under a parent, local values are kept.
    GameObject* holder = GameObject::Create("Holder");
    // The holder is moved off the origin to tell local from world placement: keeping the child's
    // world position (1,0,0) would give the copy a local position of (1,-10,0) instead of (1,0,0).
    holder->GetTransform().SetPosition({0, 10, 0});
    child->GetTransform().SetLocalPosition({1, 0, 0});
    GameObject* local = Instantiate(child, holder);
    EXPECT_EQ(local->GetTransform().GetParent(), &holder->GetTransform());
    ExpectNear(local->GetTransform().GetLocalPosition(), {1, 0, 0});
    EXPECT_EQ(NewProblems(), 0u) << LogDump();
}

TEST_F(AssetsInstantiate, InactiveTemplateGivesInactiveCopyWhoseHooksDidNotRun) {
    // Created inactive through the last argument, so adding the probes below runs no hooks; the
    // assertion on awakes confirms this before the copy is made.
    GameObject* tmpl = GameObject::Create("Template", nullptr, false);
    GameObject* part = GameObject::Create("Part", tmpl);
    auto* probe = tmpl->AddComponent<AssetsProbe>();
    probe->target = part;
    probe->peer = part->AddComponent<AssetsProbe>();
    ASSERT_EQ(AssetsProbe::awakes, 0);

    GameObject* copy = Instantiate(tmpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->ActiveSelf());
    // Only the template's root was switched off. The copied part keeps its own active flag and is
    // held inactive by its parent alone.
    EXPECT_TRUE(ObjectAt(copy, "Part")->ActiveSelf());
    // Running frames gives any deferred hook a chance to fire before the counters are read.
    RunFrames(2);
    EXPECT_EQ(AssetsProbe::awakes, 0);
    EXPECT_EQ(AssetsProbe::enables, 0);
    EXPECT_FALSE(copy->GetComponent<AssetsProbe>()->HasAwoken());

    copy->SetActive(true);
    // Activating the copy's root wakes two probes, its own and the one on Part. The template's
    // probe must not be among them, which the last check confirms.
    EXPECT_EQ(AssetsProbe::awakes, 2);
    EXPECT_TRUE(copy->GetComponent<AssetsProbe>()->targetSetAtAwake);
    EXPECT_FALSE(probe->HasAwoken());
}

TEST_F(AssetsInstantiate, ActiveCopyWakesOnceEverythingIsWired) {
    // Kept inactive until its probes refer to each other, then activated. That wakes the
    // template's own probes, so the counters are reset to leave only the copy's hooks in them.
    GameObject* tmpl = GameObject::Create("Template", nullptr, false);
    GameObject* part = GameObject::Create("Part", tmpl);
    auto* probe = tmpl->AddComponent<AssetsProbe>();
    probe->target = part;
    probe->peer = part->AddComponent<AssetsProbe>();
    part->GetComponent<AssetsProbe>()->peer = probe;
    tmpl->SetActive(true);
    ResetProbeCounters();

    // Both start at values the checks below reject, so the test also fails if the callback is
    // never called.
    int awakesSeen = -1;
    bool activeSeen = true;
    // The callback gets the copy while it is still inactive and before any hook has run, which is
    // the moment for a caller to finish setting it up.
    GameObject* copy = Instantiate(tmpl, [&](GameObject& c) {
        awakesSeen = AssetsProbe::awakes;
        activeSeen = c.ActiveInHierarchy();
    });
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(awakesSeen, 0);
    EXPECT_FALSE(activeSeen);
    EXPECT_EQ(AssetsProbe::awakes, 2);
    EXPECT_EQ(AssetsProbe::enables, 2);
    for (AssetsProbe* p : copy->GetComponentsInChildren<AssetsProbe>()) {
        EXPECT_TRUE(p->targetSetAtAwake || p->peerSetAtAwake);
        // Both probes have a peer, while only the one on the root has a target. The peer must
        // therefore be in place on each probe when it wakes, whichever of the two wakes first.
        EXPECT_TRUE(p->peerSetAtAwake);
    }
}

TEST_F(AssetsInstantiate, StoreTemplatesNeverRunHooksButTheirCopiesDo) {
    UseFixtureContent();
    auto* gem = store->LoadSync<GameObject>("Gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_TRUE(gem->ActiveSelf());
    // A loaded template is active by its own flag yet inactive in the hierarchy. That combination
    // keeps its hooks from running while letting a copy placed in a scene be active at once.
    EXPECT_FALSE(gem->ActiveInHierarchy());
    RunFrames(2);
    EXPECT_EQ(AssetsProbe::awakes, 0);

    GameObject* copy = Instantiate(gem);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetScene(), GetEngine().Scenes().GetActiveScene());
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_EQ(AssetsProbe::awakes, 2);
    EXPECT_EQ(copy->GetLayer(), 10);
    auto* probe = copy->GetComponent<AssetsProbe>();
    EXPECT_EQ(probe->target.Get(), ObjectAt(copy, "Body"));
    EXPECT_EQ(probe->pivot.Get(), &ObjectAt(copy, "Body")->GetTransform());
    // The data reference leads to another stored asset, so the copy shares that asset: a second
    // load of the key returns the same pointer.
    EXPECT_EQ(probe->data.Get(), store->LoadSync("Level_0001"));
    // Remapping may write to the copy only; the template's target still has to be its own Body.
    EXPECT_EQ(gem->GetComponent<AssetsProbe>()->target.Get(), ObjectAt(gem, "Body"));
    EXPECT_EQ(AssetsProbe::awakes, 2);  // the template still never woke
    EXPECT_EQ(NewProblems(), 0u) << LogDump();
}

TEST_F(AssetsInstantiate, MissingOriginalOrParentIsLoggedNotFatal) {
    // The cast gives the null a type, so that overload resolution picks the version taking a
    // GameObject.
    EXPECT_EQ(Instantiate(static_cast<const GameObject*>(nullptr)), nullptr);
    GameObject* tmpl = GameObject::Create("T");
    GameObject* parent = GameObject::Create("P");
    DestroyImmediate(parent);
    // A destroyed parent is not treated like an absent one: the call returns null and logs an
    // error, and does not place the copy at the top level.
    EXPECT_EQ(Instantiate(tmpl, parent), nullptr);
    EXPECT_TRUE(HasLog(Log::Level::Error, "Instantiate: the original is missing or destroyed"));
    EXPECT_TRUE(HasLog(Log::Level::Error, "Instantiate: the parent for a copy of 'T' is destroyed"));
}

}  // namespace
