/*
 * Checks helpers that work on scene objects: setting a layer on a whole tree, copying objects with
 * an action that runs before the copy wakes, and treating destroyed objects as missing. A
 * recording component writes its lifecycle hooks into a list owned by the fixture, and the tests
 * compare that list to prove the order of events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "game/util/GO.h"
#include "game/util/ObjectExt.h"
#include "game/util/SceneObjectExt.h"

namespace {

// Records its creation hooks into a shared list.
class HookRecorder : public engine::Component {
    SKYSTILT_OBJECT(HookRecorder)
public:
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void OnDisable() override { Add("OnDisable"); }

    std::string tag;
    // Shared by the instances of this component, so hooks of an original and its copy land in one
    // list in the order they ran. While it is null, nothing is recorded.
    static inline std::vector<std::string>* log = nullptr;
    static void Reflect(engine::Reflector<HookRecorder>& r) {
        r.Base<engine::Component>();
        r.Field("tag", &HookRecorder::tag);
    }

private:
    void Add(const char* hook) {
        // The name is read when the hook runs, so renaming an object beforehand tells its entries
        // apart from those of the original.
        if (log) log->push_back(GetGameObject().GetName() + "." + hook);
    }
};

SKYSTILT_REGISTER_TYPE(HookRecorder)

class SceneObjectHelpersTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        HookRecorder::log = &hooks;
    }
    void TearDown() override {
        // The base class is torn down while the list is still connected; the pointer is cleared
        // afterwards, because the list goes away with the fixture.
        EngineFixture::TearDown();
        HookRecorder::log = nullptr;
    }
    std::vector<std::string> hooks;
};

TEST_F(SceneObjectHelpersTest, SetLayerRecursiveReachesEveryDescendant) {
    engine::GameObject* root = engine::GameObject::Create("root");
    engine::GameObject* child = engine::GameObject::Create("child", root);
    engine::GameObject* inactive = engine::GameObject::Create("inactive", root, false);
    engine::GameObject* grandchild = engine::GameObject::Create("grandchild", inactive);
    engine::GameObject* outside = engine::GameObject::Create("outside");
    // The grandchild sits below an inactive object, so this also shows that inactive branches are
    // not skipped.
    SceneObjectExt::SetLayerRecursive(root, 12);
    for (engine::GameObject* go : {root, child, inactive, grandchild}) EXPECT_EQ(go->GetLayer(), 12) << go->GetName();
    EXPECT_EQ(outside->GetLayer(), 0);
    // A null root is accepted and does nothing.
    SceneObjectExt::SetLayerRecursive(nullptr, 3);
}

TEST_F(SceneObjectHelpersTest, InstantiateOfAnInactiveTemplateYieldsAnInactiveCopy) {
    engine::GameObject* source = engine::GameObject::Create("template", nullptr, false);
    source->AddComponent<HookRecorder>()->tag = "authored";

    std::vector<std::string> seenByAction;
    engine::GameObject* copy = Kelvaro::Misc::GO::Instantiate<engine::GameObject>(source, [&](engine::GameObject* c) {
        // Copies the list as it stands while the action runs, so it can be checked later that no
        // hook had run by then.
        seenByAction = hooks;
        c->GetComponent<HookRecorder>()->tag = "set";
    });

    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_FALSE(source->ActiveSelf());
    EXPECT_TRUE(seenByAction.empty());
    EXPECT_TRUE(hooks.empty()) << "no hook of the copy runs while it stays inactive";
    // The action changes the copy alone; the template keeps its authored value.
    EXPECT_EQ(copy->GetComponent<HookRecorder>()->tag, "set");
    EXPECT_EQ(source->GetComponent<HookRecorder>()->tag, "authored");
}

TEST_F(SceneObjectHelpersTest, InstantiateOfAnActiveOriginalRunsTheCopysHooksAfterTheAction) {
    engine::GameObject* source = engine::GameObject::Create("live");
    source->AddComponent<HookRecorder>();
    // The source is active, so its own hooks have already been recorded; clearing leaves only what
    // the copying causes.
    hooks.clear();

    std::vector<std::string> seenByAction;
    HookRecorder* copy =
        Kelvaro::Misc::GO::Instantiate<HookRecorder>(source->GetComponent<HookRecorder>(), [&](HookRecorder* c) {
            seenByAction = hooks;
            // Runs before the copy wakes, which is why its Awake and OnEnable are recorded under
            // the new name.
            c->GetGameObject().SetName("copy");
        });

    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetGameObject().ActiveSelf());
    EXPECT_TRUE(source->ActiveSelf());
    // The original is switched off around the copy; the copy wakes only after the action.
    EXPECT_EQ(seenByAction, (std::vector<std::string>{"live.OnDisable"}));
    // The original is switched back on before the copy wakes, so its OnEnable comes ahead of the
    // copy's hooks. An active original therefore sees one disable and enable for each copy made.
    EXPECT_EQ(hooks, (std::vector<std::string>{"live.OnDisable", "live.OnEnable", "copy.Awake", "copy.OnEnable"}));
}

TEST_F(SceneObjectHelpersTest, InstantiateOfAMissingOriginalIsLogged) {
    engine::GameObject* gone = engine::GameObject::Create("gone");
    engine::DestroyImmediate(gone);
    // The pointer itself is not null, but the object behind it is destroyed; the result is null
    // and an error in the log.
    EXPECT_EQ(Kelvaro::Misc::GO::Instantiate<engine::GameObject>(gone), nullptr);
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Failed to instantiate Object")) << LogDump();
}

TEST_F(SceneObjectHelpersTest, ObjectExtTreatsDestroyedObjectsAsMissing) {
    engine::GameObject* a = engine::GameObject::Create("a");
    engine::GameObject* b = engine::GameObject::Create("b");
    EXPECT_EQ(ObjectExt::GetNulled(a), a);
    EXPECT_EQ(ObjectExt::OrIfNull(a, b), a);
    engine::Ref<engine::GameObject> ref(a);
    engine::DestroyImmediate(a);
    // Destroying the object does not change the pointer, so a plain null comparison would miss it;
    // the helper turns it into a real null. The reference made before the destruction behaves the
    // same way.
    EXPECT_EQ(ObjectExt::GetNulled(a), nullptr);
    EXPECT_EQ(ObjectExt::GetNulled(ref), nullptr);
    EXPECT_EQ(ObjectExt::OrIfNull(a, b), b);
    EXPECT_EQ(ObjectExt::OrIfNull(ref, b), b);
    EXPECT_EQ(ObjectExt::OrIfNull<engine::GameObject>(nullptr, b), b);

    // The flag decides about the name: with true the copy is called exactly like the original,
    // with false it gets a different name.
    engine::GameObject* kept = ObjectExt::Instantiate(b, true);
    engine::GameObject* renamed = ObjectExt::Instantiate(b, false);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(kept->GetName(), "b");
    EXPECT_NE(renamed->GetName(), "b");
}

}  // namespace
