/*
 * Checks what a touch does to gems, keys, power-ups and pole pieces, how a group finds its items,
 * and how an item's meshes shrink near the camera. The tests place their pick-ups through one
 * helper and then call Enter directly or let the runner run through the triggers. Gems and keys
 * are counted on the level object, while the saved data supplies the stock the run begins with.
 * Keys also affect each other through the static maxKeysCollectedEvent, so their tests let a frame
 * pass after creating them and before the first touch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/EventManager.h"
#include "game/flow/Save.h"
#include "game/pawn/PawnPowerups.h"
#include "game/pawn/PawnTestSupport.h"
#include "game/pickups/CollectibleGem.h"
#include "game/pickups/CollectibleGroup.h"
#include "game/pickups/CollectibleItem.h"
#include "game/pickups/CollectibleKey.h"
#include "game/pickups/CollectiblePolePiece.h"
#include "game/pickups/CollectiblePowerUp.h"
#include "game/pickups/InvincibilityPowerUp.h"

namespace {

using namespace pawn_test;

class CollectibleTest : public PawnFixture {
protected:
    /// A pick-up of kind T with a trigger sphere on the magnet layer at `position`.
    template <class T>
    T* Pickup(const Vector3& position, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create("Pickup", parent);
        go->SetLayer(10);
        go->GetTransform().SetPosition(position);
        auto* sphere = go->AddComponent<engine::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.5f;
        return go->AddComponent<T>();
    }
};

TEST_F(CollectibleTest, AGemIsCollectedOnceHowEverOftenItIsTouched) {
    auto* gem = Pickup<CollectibleGem>({0, 1, 50});
    gem->gemsAmount = 3;
    int refreshes = 0;
    // The event is static and the callback holds a reference to the local counter, so it is
    // removed below before the counter goes out of scope.
    const int listener = GameEvents::EventManager::refreshGemCountEvent.AddListener([&] { ++refreshes; });
    // Two contacts in the same step (two colliders of the runner) and a later one.
    gem->Enter();
    // The first touch adds all 3 gems. This touch and the one after the step must add nothing, or
    // the level would show 6 or 9.
    gem->Enter();
    RunFixedSteps(1);
    gem->Enter();
    GameEvents::EventManager::refreshGemCountEvent.RemoveListener(listener);
    EXPECT_EQ(level->gemsCollected, 3);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(gem->collected);
    EXPECT_FALSE(gem->GetGameObject().ActiveSelf());
    EXPECT_EQ(Save::gameData.gemCount, 0) << "only the level counts them until it completes";
}

TEST_F(CollectibleTest, ARunnerRunningThroughARowOfGemsCollectsEachOnce) {
    Ground(-10, 100);
    StraightPath();
    MakeRunner(0.0f);
    Spawn();
    Physics().ToggleRunning(true);
    std::vector<CollectibleGem*> gems;
    // The gems stand at z 4, 6, 8, 10 and 12, so a runner past 20 has gone through all of them.
    for (int i = 0; i < 5; ++i) gems.push_back(Pickup<CollectibleGem>({0, 1, 4.0f + 2.0f * static_cast<float>(i)}));
    ASSERT_TRUE(RunUntil([&] { return Physics().position.x > 20.0f; }, 10.0f));
    EXPECT_EQ(level->gemsCollected, 5);
    for (CollectibleGem* gem : gems) EXPECT_TRUE(gem->collected);
}

TEST_F(CollectibleTest, WithTwoSavedKeysTheFirstKeyCountsAndEveryOtherKeyVanishes) {
    // Two saved keys plus the one collected below reach the limit, which is what makes the
    // remaining active keys vanish.
    Save::gameData.keyCount = 2;
    std::vector<CollectibleKey*> keys;
    for (int i = 0; i < 3; ++i) keys.push_back(Pickup<CollectibleKey>({0, 1, 10.0f * static_cast<float>(i + 1)}));
    // One key further ahead is not switched on yet; it stays out of the limit's reach until then.
    auto* later = Pickup<CollectibleKey>({0, 1, 90});
    later->GetGameObject().SetActive(false);
    RunFrames(1);

    keys[0]->Enter();
    EXPECT_EQ(level->keysCollected, 1) << "the collected key counts";
    EXPECT_TRUE(keys[0]->collected);
    for (int i = 1; i < 3; ++i) {
        EXPECT_FALSE(keys[static_cast<std::size_t>(i)]->GetGameObject().ActiveSelf()) << "key " << i;
        EXPECT_FALSE(keys[static_cast<std::size_t>(i)]->collected) << "key " << i;
    }
    // A vanished key can no longer be collected by the runner: its trigger is gone with its object.
    Ground(-10, 100);
    StraightPath();
    // The runner starts at 8 and passes the places of the keys at 10, 20 and 30 before it gets to
    // 35.
    MakeRunner(8.0f);
    Spawn();
    Physics().ToggleRunning(true);
    ASSERT_TRUE(RunUntil([&] { return Physics().position.x > 35.0f; }, 10.0f));
    EXPECT_EQ(level->keysCollected, 1);
    EXPECT_FALSE(keys[1]->collected);
}

TEST_F(CollectibleTest, BelowTheLimitKeysStayAndADisabledKeyStopsListening) {
    // With no saved keys, the first one collected stays below the limit, so the second is left
    // standing.
    Save::gameData.keyCount = 0;
    auto* first = Pickup<CollectibleKey>({0, 1, 10});
    auto* second = Pickup<CollectibleKey>({0, 1, 20});
    RunFrames(1);
    first->Enter();
    EXPECT_TRUE(second->GetGameObject().ActiveSelf());
    // A key switched off and destroyed leaves no listener behind that could reach it.
    const std::size_t listeners = GameEvents::EventManager::maxKeysCollectedEvent.ListenerCount();
    second->GetGameObject().SetActive(false);
    EXPECT_EQ(GameEvents::EventManager::maxKeysCollectedEvent.ListenerCount(), listeners - 1);
    engine::DestroyImmediate(&second->GetGameObject());
    // A listener left behind would be called here for a destroyed object. No check follows; the
    // test relies on the call coming back.
    GameEvents::EventManager::maxKeysCollectedEvent.Invoke();
}

TEST_F(CollectibleTest, APowerUpPickupAppliesItsPowerUpAndGoesToTheBin) {
    Ground(-10, 100);
    StraightPath();
    MakeRunner(0.0f);
    Spawn();
    InvincibilityPowerUp invincibility;
    // Two seconds outlast the 25 fixed steps (0.5 s at 0.02 s each) before the second pick-up, so
    // that one meets a power-up that is still running.
    invincibility.duration = 2.0f;
    auto* pickup = Pickup<CollectiblePowerUp>({0, 1, 10});
    pickup->powerUp = &invincibility;
    pickup->Enter();
    EXPECT_TRUE(InvincibilityPowerUp::PawnIsInvincible(player));
    EXPECT_FALSE(pickup->GetGameObject().ActiveSelf());
    ASSERT_NE(pickup->GetTransform().GetParent(), nullptr);
    EXPECT_NE(pickup->GetTransform().GetParent()->GetGameObject().GetComponent<GarbageBin>(), nullptr)
        << "parked in the garbage bin";

    // A second pick-up of the same power-up while it runs refreshes it: one entry, timer restarted.
    RunFixedSteps(25);
    // Points at the same InvincibilityPowerUp object as the first pick-up. A refresh shows as a
    // single entry whose time applied is the current time.
    auto* again = Pickup<CollectiblePowerUp>({0, 1, 12});
    again->powerUp = &invincibility;
    again->Enter();
    PawnPowerups* powerups = PawnPowerups::Of(player);
    ASSERT_EQ(powerups->activePowerUps.size(), 1u);
    EXPECT_NEAR(powerups->activePowerUps[0].TimeApplied(), engine::Time::time, 1e-6);
}

TEST_F(CollectibleTest, APolePiecePickupShowsThePoleSkinAndLengthensThePole) {
    Ground(-10, 100);
    StraightPath();
    MakeRunner(0.0f);
    Spawn();
    auto* piece = Pickup<CollectiblePolePiece>({0, 1, 10});
    GameObject* pivot = GameObject::Create("Pivot", &piece->GetGameObject());
    piece->pivot = &pivot->GetTransform();
    piece->SetSkin(skinData.get());
    ASSERT_TRUE(piece->skin);
    EXPECT_EQ(piece->poleSkinData.Get(), skinData.get());
    EXPECT_EQ(piece->skin->GetTransform().GetParent(), &pivot->GetTransform());
    EXPECT_EQ(piece->skin->pawn.Get(), player);
    EXPECT_FALSE(piece->skin->coll->IsEnabled()) << "the pick-up's own trigger does the touching";
    // A new look replaces the old one instead of stacking.
    piece->SetSkin(skinData.get());
    // Passing true counts inactive skins too, so an old look that was merely switched off would
    // also be noticed.
    EXPECT_EQ(piece->GetGameObject().GetComponentsInChildren<PoleSkin>(true).size(), 1u);

    const int before = pole->PolePieceCount();
    piece->Enter();
    EXPECT_EQ(pole->PolePieceCount(), before + 1);
    EXPECT_FALSE(piece->GetGameObject().ActiveSelf());
}

TEST_F(CollectibleTest, AGroupTellsItsItemsAndFindsInactiveOnesToo) {
    GameObject* root = GameObject::Create("Group", nullptr, false);
    auto* group = root->AddComponent<CollectibleGroup>();
    auto* a = Pickup<CollectibleGem>({0, 1, 0}, root);
    auto* b = Pickup<CollectibleGem>({0, 1, 1}, root);
    // Switched off itself, not just through its inactive root, so it stays inactive when the root
    // is activated and must still receive its group.
    b->GetGameObject().SetActive(false);
    group->FindAllItems();
    ASSERT_EQ(group->allItems.size(), 2u);
    root->SetActive(true);
    EXPECT_EQ(a->group.Get(), group);
    EXPECT_EQ(b->group.Get(), group);
}

// A pick-up the camera comes close to shrinks its meshes towards its centre and then hides them; the trigger keeps
// its size and place throughout, and the meshes come back as they were once the camera has gone by.
TEST_F(CollectibleTest, AnItemShrinksAwayInFrontOfTheCameraAndItsTriggerStaysAsItIs) {
    engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) {
        GameObject* eye = GameObject::Create("Eye");
        eye->SetTag("MainCamera");
        camera = eye->AddComponent<engine::Camera>();
    }
    camera->GetTransform().SetPosition({0, 4, 0});
    // Looking along z from z 0, with the gem at the same height, makes the gem's z its depth in
    // front of the camera.
    camera->GetTransform().SetForward({0, 0, 1});
    auto* gem = Pickup<CollectibleGem>({0, 4, 10});
    GameObject* part = GameObject::Create("Part", &gem->GetGameObject());
    // An offset of 0.2 and a scale of 0.4 show whether the part comes back as it was built or is
    // merely reset to 0 and 1.
    part->GetTransform().SetLocalPosition({0.2f, 0, 0});
    part->GetTransform().SetLocalScale({0.4f, 0.4f, 0.4f});
    auto* mesh = part->AddComponent<engine::MeshRenderer>();
    struct Case {
        float depth;
        float size;
        bool shown;
    };
    const float midway = (CollectibleItem::NEAR_CAMERA_FULL_SIZE_DEPTH + CollectibleItem::NEAR_CAMERA_HIDDEN_DEPTH) / 2;
    // One gem goes through the cases in this order, so each also tests the way back from the one
    // before. In the second midway case the part must again measure 0.4 * 0.5 = 0.2, which fails
    // if the size is worked out from the last scale instead of the built one. At depth -1 the item
    // is behind the camera and has its full size.
    for (const Case& c :
         {Case{10, 1, true}, Case{midway, 0.5f, true}, Case{CollectibleItem::NEAR_CAMERA_HIDDEN_DEPTH, 0, false},
          Case{0.6f, 0, false}, Case{-1, 1, true}, Case{midway, 0.5f, true}, Case{20, 1, true}}) {
        SCOPED_TRACE("depth " + std::to_string(c.depth));
        gem->GetTransform().SetPosition({0, 4, c.depth});
        RunFrames(1);
        EXPECT_EQ(mesh->IsEnabled(), c.shown);
        if (c.shown) {
            EXPECT_NEAR(part->GetTransform().GetLocalScale().x, 0.4f * c.size, 1e-4f);
            EXPECT_NEAR(part->GetTransform().GetLocalPosition().x, 0.2f * c.size, 1e-4f);
        }
        // The shrinking works on the child's scale and offset; scaling the root would shrink the
        // trigger with it.
        EXPECT_EQ(gem->GetTransform().GetLocalScale(), Vector3::One());
        EXPECT_FLOAT_EQ(gem->GetGameObject().GetComponent<engine::SphereCollider>()->radius, 0.5f);
    }
}

}  // namespace
