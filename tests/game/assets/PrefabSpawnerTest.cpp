/*
 * Checks where a spawned copy is placed, what it is parented to and when spawning happens. The
 * fixture sets up an original, a scaled parent and an inactive spawner beneath it, each with its
 * own transform values so that a wrong source shows up in the numbers. Tests fill in the spawner's
 * fields, activate it, then call Spawn or let activation and the first frame do it. The returned
 * transform, or the child count of a holder, shows the result.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/assets/PrefabSpawner.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using T = PrefabSpawner::TransformType;

class PrefabSpawnerTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        original = engine::GameObject::Create("Crate", nullptr, false);
        original->GetTransform().SetPosition(Vector3(1, 2, 3));
        original->GetTransform().SetRotation(Quaternion::Euler(0, 45, 0));
        original->GetTransform().SetLocalScale(Vector3(2, 2, 2));
        parent = engine::GameObject::Create("Parent");
        parent->GetTransform().SetPosition(Vector3(10, 0, 0));
        parent->GetTransform().SetLocalScale(Vector3(3, 3, 3));
        spawnerObject = engine::GameObject::Create("Spawner", parent, false);
        // The parent's scale applies to the local offset, so the spawner stands at (10, 0, 0) + 3
        // * (0, 1, 0) = (10, 3, 0) in the world. That is the position the tests expect from it.
        spawnerObject->GetTransform().SetLocalPosition(Vector3(0, 1, 0));
        spawnerObject->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
        spawner = spawnerObject->AddComponent<PrefabSpawner>();
        spawner->prefab = &original->GetTransform();
    }

    engine::GameObject* original = nullptr;
    engine::GameObject* parent = nullptr;
    engine::GameObject* spawnerObject = nullptr;
    PrefabSpawner* spawner = nullptr;
};

TEST_F(PrefabSpawnerTest, PlacesTheCopyFromTheChosenSources) {
    struct Case {
        const char* name;
        T position, rotation, scale;
        Vector3 expectedPosition;
        Quaternion expectedRotation;
        Vector3 expectedScale;
    };
    // For the spawner row the scale is its world scale, 3 from the parent times its own 1. The
    // copy has no parent, so that value appears unchanged as its local scale.
    const Case cases[] = {
        {"spawner", T::Spawner, T::Spawner, T::Spawner, Vector3(10, 3, 0), Quaternion::Euler(0, 90, 0),
         Vector3(3, 3, 3)},
        {"original", T::Original, T::Original, T::Original, Vector3(1, 2, 3), Quaternion::Euler(0, 45, 0),
         Vector3(2, 2, 2)},
        {"identity", T::Identity, T::Identity, T::Identity, Vector3(), Quaternion::Identity(), Vector3(1, 1, 1)},
    };
    spawnerObject->SetActive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spawner->position = c.position;
        spawner->rotation = c.rotation;
        spawner->scale = c.scale;
        engine::Transform* copy = spawner->Spawn();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, &original->GetTransform());
        // The spawner itself has a parent, but a plain spawn puts the copy at the root.
        EXPECT_EQ(copy->GetParent(), nullptr);
        EXPECT_LT(Vector3::Distance(copy->GetPosition(), c.expectedPosition), 1e-4f);
        // Comparing the angle matters because a quaternion and its negative describe the same
        // rotation, which a comparison by component would reject.
        EXPECT_LT(Quaternion::Angle(copy->GetRotation(), c.expectedRotation), 0.01f);
        EXPECT_LT(Vector3::Distance(copy->GetLocalScale(), c.expectedScale), 1e-4f);
    }
}

TEST_F(PrefabSpawnerTest, ParentsUnderTheReferenceAndReplacesItselfWhenAsked) {
    engine::GameObject* reference = engine::GameObject::Create("Reference");
    reference->GetTransform().SetPosition(Vector3(0, 0, 50));
    // With a reference transform set, the copy takes its place from there, (0, 0, 50), instead of
    // from the spawner at (10, 3, 0).
    spawner->spawnTransform = &reference->GetTransform();
    spawner->setSparent = true;
    spawnerObject->SetActive(true);
    engine::Transform* child = spawner->Spawn();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), &reference->GetTransform());
    EXPECT_LT(Vector3::Distance(child->GetPosition(), Vector3(0, 0, 50)), 1e-4f);

    // The reference and the parenting flag stay set from above, yet replacing wins over both. The
    // copy takes the spawner's parent and place, and with local scale 1 under that parent it still
    // appears at world scale 3.
    spawner->replace = true;
    // The reference tests false once its object is destroyed, while the raw pointer would dangle.
    // The frame run before the check gives the removal time to complete.
    engine::Ref<engine::GameObject> spawnerRef = spawnerObject;
    engine::Transform* replacement = spawner->Spawn();
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->GetParent(), &parent->GetTransform()) << "takes the spawner's parent";
    EXPECT_LT(Vector3::Distance(replacement->GetPosition(), Vector3(10, 3, 0)), 1e-4f);
    EXPECT_LT(Vector3::Distance(replacement->GetLocalScale(), Vector3(1, 1, 1)), 1e-4f) << "the spawner's local scale";
    RunFrames(1);
    EXPECT_FALSE(spawnerRef) << "the spawner is gone";
}

TEST_F(PrefabSpawnerTest, SpawnByIndexAndByItself) {
    engine::GameObject* other = engine::GameObject::Create("Other", nullptr, false);
    spawner->prefabList = {&original->GetTransform(), &other->GetTransform()};
    spawnerObject->SetActive(true);
    // With two entries the valid ids are 0 and 1. An id below or beyond them gives null and is not
    // clamped to the nearest entry; 2 is the first one past the end.
    for (int id : {-1, 2, 5}) EXPECT_EQ(spawner->Spawn(id), nullptr) << id;
    engine::Transform* copy = spawner->Spawn(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetGameObject().GetName(), "Other(Clone)");
    spawner->prefab = nullptr;
    // The list still holds two prefabs here, so a null shows that the form without an id does not
    // fall back on it.
    EXPECT_EQ(spawner->Spawn(), nullptr);

    struct Case {
        PrefabSpawner::SpawnType spawn;
        int afterCreation, afterFirstFrame;
    };
    // The counts are the holder's children right after activation and again one frame later.
    // OnCreation reads 1 and 1, which also shows that the first frame does not spawn a second
    // copy.
    for (const Case& c :
         {Case{PrefabSpawner::SpawnType::OnCreation, 1, 1}, Case{PrefabSpawner::SpawnType::BeforeFirstFrame, 0, 1},
          Case{PrefabSpawner::SpawnType::Manually, 0, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.spawn));
        // A new holder for each row means its child count covers only the copies made by that
        // row's spawner.
        engine::GameObject* holder = engine::GameObject::Create("Holder");
        // Created inactive so that the mode, prefab and target are in place before SetActive.
        // OnCreation spawns during that call, and fields set later would come too late for it.
        engine::GameObject* go = engine::GameObject::Create("Auto", nullptr, false);
        auto* s = go->AddComponent<PrefabSpawner>();
        s->spawn = c.spawn;
        s->prefab = &original->GetTransform();
        s->spawnTransform = &holder->GetTransform();
        s->setSparent = true;
        go->SetActive(true);
        EXPECT_EQ(holder->GetTransform().ChildCount(), c.afterCreation);
        RunFrames(1);
        EXPECT_EQ(holder->GetTransform().ChildCount(), c.afterFirstFrame);
    }
}

}  // namespace
