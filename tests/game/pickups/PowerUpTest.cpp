/*
 * Exercises timed power-ups on a runner: how they start, refresh, overlap and end, and what the
 * magnet and invincibility do meanwhile. Apply() hands a power-up to the pawn's PawnPowerups,
 * which tracks it as active and removes it during fixed steps once its duration is over. The tests
 * therefore apply, advance by fixed steps and compare the active state, the effects under the
 * runner, the body material or the gems. The fixture supplies a spawned runner with a skin whose
 * material is known.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/assets/SimpleGameEffect.h"
#include "game/pawn/PawnPowerups.h"
#include "game/pawn/PawnSkin.h"
#include "game/pawn/PawnTestSupport.h"
#include "game/pickups/CollectibleGem.h"
#include "game/pickups/InvincibilityPowerUp.h"
#include "game/pickups/MagnetPowerUp.h"
#include "game/pickups/PowerUp.h"

namespace {

using namespace pawn_test;

class PowerUpTest : public PawnFixture {
protected:
    void SetUp() override {
        PawnFixture::SetUp();
        Ground(-10, 200);
        StraightPath();
        MakeRunner(0.0f);
        Spawn();
        // The body renderer of the worn skin, which invincibility recolours (put on after the spawn, which
        // swaps skins).
        GameObject* skinObject = GameObject::Create("Skin", runner);
        body = skinObject->AddComponent<engine::MeshRenderer>();
        // The fixture owns the material and the renderer is given a raw pointer, so it has to live
        // as long as the renderer uses it.
        normalMaterial = std::make_unique<engine::Material>();
        normal = normalMaterial.get();
        normal->SetColor("_Color", engine::Color(0.2f, 0.4f, 1.0f, 1.0f));
        body->SetSharedMaterial(normal);
        // Links the renderer to the skin, which is how invincibility reaches the body material it
        // swaps.
        skinObject->AddComponent<PawnSkin>()->rend = body;
        RunFixedSteps(5);
        powerups = PawnPowerups::Of(player);
        ASSERT_NE(powerups, nullptr);
    }

    /// An effect template for a power-up, kept inactive out of the way.
    SimpleGameEffect* EffectTemplate() {
        GameObject* go = GameObject::Create("EffectTemplate", nullptr, false);
        return go->AddComponent<SimpleGameEffect>();
    }
    // The true includes inactive effects, so a hidden duplicate would be counted as well.
    int EffectsOnRunner() const {
        return static_cast<int>(runner->GetComponentsInChildren<SimpleGameEffect>(true).size());
    }
    /// Runs fixed steps until `predicate` or `maxSteps`; the number of steps run.
    template <class F>
    int StepsUntil(F predicate, int maxSteps) {
        // The predicate is tested before each step, so 0 means it already held. A result of
        // maxSteps may mean that time ran out, so callers check the condition again afterwards.
        int n = 0;
        while (!predicate() && n < maxSteps) {
            RunFixedSteps(1);
            ++n;
        }
        return n;
    }

    engine::MeshRenderer* body = nullptr;
    std::unique_ptr<engine::Material> normalMaterial;
    engine::Material* normal = nullptr;
    PawnPowerups* powerups = nullptr;
};

TEST_F(PowerUpTest, APickupDuringThePowerUpRestartsItsTimerWithoutASecondEffect) {
    MagnetPowerUp magnet;
    magnet.duration = 1.0f;
    magnet.simpleGameEffect = EffectTemplate();
    magnet.Apply(player);
    ASSERT_TRUE(powerups->IsActive(&magnet));
    EXPECT_EQ(EffectsOnRunner(), 1);
    EXPECT_TRUE(HasLog(engine::Log::Level::Info, "Magnet power up applied on Runner"));

    // The refresh comes at 0.6 s of a 1 s duration. If the timer were not restarted, the power-up
    // would end about 0.4 s later instead of the full second checked below.
    RunFixedSteps(30);  // 0.6 s
    const double refreshedAt = engine::Time::time;
    magnet.Apply(player);
    EXPECT_TRUE(HasLog(engine::Log::Level::Info, "Power Up Refreshed"));
    // The same power-up object is applied twice, and the refresh must reuse its entry instead of
    // adding another.
    EXPECT_EQ(powerups->activePowerUps.size(), 1u);
    EXPECT_EQ(EffectsOnRunner(), 1) << "no second effect";

    const int steps = StepsUntil([&] { return !powerups->IsActive(&magnet); }, 200);
    const double endedAt = engine::Time::time;
    EXPECT_NEAR(endedAt - refreshedAt, 1.0, 0.05) << "a full duration from the second pick-up (" << steps << ")";
    EXPECT_TRUE(HasLog(engine::Log::Level::Info, "Magnet power up removed from Runner"));
    // The effect went to the garbage bin with the power-up.
    for (SimpleGameEffect* e : runner->GetComponentsInChildren<SimpleGameEffect>(true)) {
        // Passes both when the effect has left the runner, leaving nothing to loop over, and when
        // it is still there but switched off.
        EXPECT_FALSE(e->GetGameObject().ActiveSelf());
    }
}

TEST_F(PowerUpTest, AZeroDurationPowerUpIsRemovedInTheNextFixedStep) {
    MagnetPowerUp magnet;
    magnet.duration = 0.0f;
    magnet.Apply(player);
    // Even with no duration, Apply() makes the power-up active first; expiry is decided in a fixed
    // step, not inside Apply().
    ASSERT_TRUE(powerups->IsActive(&magnet));
    RunFixedSteps(1);
    EXPECT_FALSE(powerups->IsActive(&magnet));
}

TEST_F(PowerUpTest, MagnetAndInvincibilityRunSideBySideOnTheirOwnTimers) {
    MagnetPowerUp magnet;
    magnet.duration = 0.4f;
    magnet.simpleGameEffect = EffectTemplate();
    InvincibilityPowerUp invincibility;
    invincibility.duration = 1.0f;
    invincibility.simpleGameEffect = EffectTemplate();
    magnet.Apply(player);
    invincibility.Apply(player);
    EXPECT_EQ(EffectsOnRunner(), 2) << "both effects show";
    // The magnet ends after 0.4 s, about 20 steps of 0.02 s, which leaves invincibility roughly
    // 0.6 s of its own second. The limit of 100 steps is 2 s, well beyond either timer.
    StepsUntil([&] { return !powerups->IsActive(&magnet); }, 100);
    EXPECT_TRUE(powerups->IsActive(&invincibility));
    EXPECT_TRUE(InvincibilityPowerUp::PawnIsInvincible(player));
    StepsUntil([&] { return !powerups->IsActive(&invincibility); }, 100);
    // The pawn's invincible state must end together with the power-up, not just its entry in the
    // active list.
    EXPECT_FALSE(InvincibilityPowerUp::PawnIsInvincible(player));
}

TEST_F(PowerUpTest, ASecondInvincibilityRestoresTheNormalMaterialWhenTheRefreshedOneEnds) {
    InvincibilityPowerUp invincibility;
    invincibility.duration = 0.5f;
    invincibility.invincibilityMaterial.colors.push_back({"_Color", engine::Color(1.0f, 0.85f, 0.1f, 1.0f)});
    invincibility.Apply(player);
    EXPECT_EQ(body->GetSharedMaterial(), invincibility.InvincibilityMaterial());
    // Ten steps are 0.2 s, so the second Apply() falls inside the 0.5 s duration and counts as a
    // refresh.
    RunFixedSteps(10);
    invincibility.Apply(player);
    EXPECT_EQ(body->GetSharedMaterial(), invincibility.InvincibilityMaterial());
    // At the refresh the body already wears the invincibility material. Saving the current
    // material again would store that one, and the runner would keep the special look after the
    // power-up ended.
    EXPECT_EQ(powerups->DefaultPawnSkinMat(), normal) << "the saved material is not overwritten by the refresh";
    // The refresh must not register the pawn twice, or one removal at the end would leave it
    // invincible.
    EXPECT_EQ(InvincibilityPowerUp::InvinciblePawns.size(), 1u);
    StepsUntil([&] { return !powerups->IsActive(&invincibility); }, 100);
    EXPECT_EQ(body->GetSharedMaterial(), normal);
    EXPECT_FALSE(InvincibilityPowerUp::PawnIsInvincible(player));
    EXPECT_TRUE(HasLog(engine::Log::Level::Info, "Invincibility power up removed from Runner"));
}

TEST_F(PowerUpTest, TheMagnetPullsOnlyMagnetizableLayerTenPickupsAndEachColliderOnce) {
    MagnetPowerUp magnet;
    magnet.duration = 10.0f;
    magnet.radius = 5.0f;
    magnet.speed = 2.0f;
    const Vector3 feet = runner->GetTransform().GetPosition();
    // Builds a gem with a trigger collider and a shadow child, placed relative to the runner's
    // feet. Layer and magnetizable are the two properties the magnet filters on, besides distance.
    auto makeGem = [&](const Vector3& offset, int layer, bool magnetizable) {
        GameObject* go = GameObject::Create("Gem");
        go->SetLayer(layer);
        go->GetTransform().SetPosition(feet + offset);
        auto* sphere = go->AddComponent<engine::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.3f;
        auto* gem = go->AddComponent<CollectibleGem>();
        gem->magnetizable = magnetizable;
        GameObject* shadow = GameObject::Create("Shadow", go);
        gem->shadow = shadow;
        return gem;
    };
    // High above the runner's own trigger so only the magnet can bring them down.
    CollectibleGem* pulled = makeGem({0, 4, 0}, 10, true);
    // The next three gems each miss one condition. This one is in range, about 4.1 units from the
    // feet, and on layer 10, but not magnetizable; the second is on layer 0; the third is about 30
    // units away, against a radius of 5.
    CollectibleGem* heavy = makeGem({0, 4, 1}, 10, false);
    CollectibleGem* otherLayer = makeGem({0, 4, -1}, 0, true);
    CollectibleGem* far = makeGem({0, 4, 30}, 10, true);
    RunFixedSteps(1);

    magnet.Apply(player);
    RunFixedSteps(1);
    EXPECT_TRUE(pulled->IsBeingPulled());
    EXPECT_FALSE(pulled->shadow->ActiveSelf()) << "the shadow is hidden";
    EXPECT_FALSE(heavy->IsBeingPulled());
    EXPECT_TRUE(heavy->shadow->ActiveSelf());
    EXPECT_FALSE(otherLayer->IsBeingPulled());
    EXPECT_FALSE(far->IsBeingPulled());
    // Both layer-10 colliders in range were seen, the other layer and the far one not.
    EXPECT_EQ(magnet.magnetizedTriggers.size(), 2u);
    RunFixedSteps(5);
    // Five more steps with the same colliders in range must not make the set grow.
    EXPECT_EQ(magnet.magnetizedTriggers.size(), 2u) << "each collider is looked at once";

    // The pull flies the gem to two units above the runner's feet, where the runner collects it.
    ASSERT_TRUE(RunUntil([&] { return pulled->collected; }, 2.0f));
    EXPECT_EQ(level->gemsCollected, 1);
    EXPECT_FALSE(heavy->collected);
}

}  // namespace
