/*
 * Checks particle effects in both of their uses: handed out by the pool, where the pooled object's
 * timer ends a copy of a template, and placed by hand, where the effect's own collect type
 * decides. Pool tests request an object, run frames until it is back in the free list and compare
 * the real time taken with the lifetime, allowing two frames of 1/60 s. Tests of placed effects
 * run a fixed number of frames on either side of the lifetime instead. The last tests cover the
 * timed destroyer and the effect that reports to a garbage bin.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Time.h"
#include "game/assets/DestroyAfterTime.h"
#include "game/assets/FeedbackTestSupport.h"
#include "game/assets/GameEffect.h"
#include "game/assets/GameEffectPooledObject.h"
#include "game/assets/SimpleGameEffect.h"
#include "game/pickups/GarbageBin.h"

namespace feedback_test {
namespace {

using engine::Quaternion;
using engine::Vector3;

class GameEffectTest : public PoolFixture {
protected:
    /// An inactive effect template: a GameEffect on the root, a particle system on a child.
    GameEffect* MakeTemplate(const std::string& name, float lifetime, bool useUnscaledTime = false) {
        // The root stays inactive so that the template itself never plays or counts; only copies
        // of it are switched on.
        engine::GameObject* root = engine::GameObject::Create(name, nullptr, false);
        auto* effect = root->AddComponent<GameEffect>();
        effect->lifetime = lifetime;
        effect->useUnscaledTime = useUnscaledTime;
        engine::GameObject* child = engine::GameObject::Create("Sparks", root);
        auto* ps = child->AddComponent<engine::ParticleSystem>();
        ps->emission.rateOverTime = 50.0f;
        effect->particleSystems.emplace_back(ps);
        return effect;
    }

    /// A hand-placed effect with one particle system on its own object.
    GameEffect* MakePlaced(GameEffect::GarbageCollectType type, float lifetime, bool destroyOnEnd = false) {
        // The object is already active while its fields are set, but no frame runs in between, so
        // the first update sees the final values.
        engine::GameObject* go = engine::GameObject::Create("Placed");
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->main.playOnAwake = false;
        auto* effect = go->AddComponent<GameEffect>();
        effect->garbageCollectType = type;
        effect->lifetime = lifetime;
        effect->destroyOnEnd = destroyOnEnd;
        effect->particleSystems.emplace_back(ps);
        return effect;
    }
};

// The pose is split: the requested position and rotation go to the copy, while the pooled object
// stays at the origin under the pool's effect parent. The template's lifetime is carried over to
// the pooled object's own GameEffect, which does the counting.
TEST_F(GameEffectTest, PooledEffectPlacesACopyAndReturnsWhenItsLifetimeEnds) {
    GameEffect* sparkle = MakeTemplate("Sparkle", 0.5f);
    const Vector3 at(3.0f, 1.0f, 20.0f);
    const Quaternion turned = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    GameEffectPooledObject* pooled = pooling->GetEffectObject(sparkle, at, turned);
    ASSERT_NE(pooled, nullptr);
    EXPECT_TRUE(pooled->GetGameObject().ActiveSelf());
    EXPECT_EQ(pooled->GetTransform().GetPosition(), Vector3()) << "the pooled object itself sits at the origin";
    EXPECT_EQ(pooled->GetTransform().GetParent(), pooling->effectParent.Get());
    EXPECT_FLOAT_EQ(pooled->gameEffect->lifetime, 0.5f);

    GameEffect* copy = pooled->tempEffect.Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, sparkle);
    EXPECT_EQ(copy->GetTransform().GetParent(), &pooled->GetTransform());
    EXPECT_TRUE(copy->GetGameObject().ActiveInHierarchy());
    // If the copy were enabled too, two timers would run for one effect and the copy could end
    // itself apart from the pool.
    EXPECT_FALSE(copy->IsEnabled()) << "only the pooled object's timer ends the effect";
    EXPECT_LT(Vector3::Distance(copy->GetTransform().GetPosition(), at), 1e-4f);
    EXPECT_LT(Quaternion::Angle(copy->GetTransform().GetRotation(), turned), 0.01f);
    auto* sparks = copy->GetGameObject().GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    EXPECT_TRUE(sparks->IsPlaying()) << "the copy's systems start as it is set up";

    const double took = RealSecondsUntil([&] { return IsFree(pooled); }, 2.0);
    // A lifetime of 0.5 s is 30 frames of 1/60 s. The tolerance allows for the frame in which the
    // count starts and the one in which the return is noticed.
    EXPECT_NEAR(took, 0.5, 2.0 / 60.0);
    EXPECT_FALSE(pooled->GetGameObject().ActiveSelf());
    EXPECT_FALSE(copy->GetGameObject().ActiveSelf()) << "the copy is hidden on return";
    EXPECT_FALSE(sparkle->GetGameObject().ActiveSelf()) << "the template is untouched";
}

TEST_F(GameEffectTest, UnscaledPooledEffectEndsWhilePausedAndScaledOneWaits) {
    GameEffect* unscaled = MakeTemplate("Unscaled", 0.5f, true);
    GameEffect* scaled = MakeTemplate("Scaled", 0.5f, false);
    // Real time still advances at scale zero, so the helper's time limit keeps working and the
    // unscaled effect can run out.
    engine::Time::timeScale = 0.0f;
    GameEffectPooledObject* a = pooling->GetEffectObject(unscaled, Vector3(1, 0, 0));
    GameEffectPooledObject* b = pooling->GetEffectObject(scaled, Vector3(2, 0, 0));
    EXPECT_NEAR(RealSecondsUntil([&] { return IsFree(a); }, 2.0), 0.5, 2.0 / 60.0);
    EXPECT_FALSE(IsFree(b));
    engine::Time::timeScale = 1.0f;
    // The scaled effect counted nothing during the pause, so it needs its whole 0.5 s from here
    // and not just a remainder.
    EXPECT_NEAR(RealSecondsUntil([&] { return IsFree(b); }, 2.0), 0.5, 2.0 / 60.0);
}

// Each pooled object keeps its copies by template. The same template gets its old copy back, moved
// to the new position, while a different template adds a copy and hides the previous one.
TEST_F(GameEffectTest, APooledObjectReusesItsCopyOfTheSameTemplate) {
    GameEffect* sparkle = MakeTemplate("Sparkle", 0.1f);
    GameEffect* dust = MakeTemplate("Dust", 0.1f);
    GameEffectPooledObject* first = pooling->GetEffectObject(sparkle, Vector3(1, 0, 0));
    GameEffect* firstCopy = first->tempEffect.Get();
    pooling->ReturnObject(first);
    // Drain the other free effect objects so the same pooled object comes back.
    for (int i = 0; i < 29; ++i) pooling->GetEffectObject(dust);
    GameEffectPooledObject* again = pooling->GetEffectObject(sparkle, Vector3(5, 0, 0));
    ASSERT_EQ(again, first);
    EXPECT_EQ(again->tempEffect.Get(), firstCopy);
    EXPECT_EQ(again->CachedCopies(), 1);
    EXPECT_TRUE(firstCopy->GetGameObject().ActiveSelf());
    EXPECT_LT(Vector3::Distance(firstCopy->GetTransform().GetPosition(), Vector3(5, 0, 0)), 1e-4f);
    pooling->ReturnObject(again);
    // Every pass gives its object straight back, so this loop does not use up the free list.
    for (int i = 0; i < 29; ++i) pooling->ReturnObject(pooling->GetEffectObject(dust));

    // Another template on the same object gets a copy of its own; the first stays hidden.
    GameEffectPooledObject* other = nullptr;
    // The search is bounded, so if the object never comes back the assertion below fails instead
    // of the loop running forever.
    for (int i = 0; i < 40 && other != first; ++i) other = pooling->GetEffectObject(dust);
    ASSERT_EQ(other, first);
    // One copy for each template, sparkle and dust. Repeated dust requests on this object do not
    // raise the number.
    EXPECT_EQ(first->CachedCopies(), 2);
    EXPECT_NE(first->tempEffect.Get(), firstCopy);
    EXPECT_FALSE(firstCopy->GetGameObject().ActiveSelf());
}

TEST_F(GameEffectTest, SettingsFormCopiesEachParticleTemplateAndRejectsOtherSettings) {
    engine::GameObject* sparkTemplate = engine::GameObject::Create("SparkTemplate", nullptr, false);
    auto* sparkSystem = sparkTemplate->AddComponent<engine::ParticleSystem>();
    GameEffect::GameEffectSettings effectSettings;
    effectSettings.lifetime = 0.25f;
    // The same template listed twice must still give two entries, because copies are made per
    // entry and not per distinct template.
    effectSettings.particleSystemPrefabs = {sparkSystem, sparkSystem};
    GameEffectPooledObject::PooledObjectGameEffectSettings settings(Vector3(0, 4, 0), true, Quaternion::Identity(),
                                                                    effectSettings);
    GameEffectPooledObject* pooled = pooling->GetEffectObject(&settings);
    ASSERT_NE(pooled, nullptr);
    // The copies receive (0, 4, 0) but the settings object ends at the origin, so a caller reusing
    // it for another request has to set the position again.
    EXPECT_EQ(settings.position, Vector3()) << "the caller's settings are moved to the origin";
    ASSERT_EQ(pooled->gameEffect->particleSystems.size(), 2u);
    for (const auto& ps : pooled->gameEffect->particleSystems) {
        ASSERT_NE(ps.Get(), nullptr);
        EXPECT_NE(ps.Get(), sparkSystem);
        EXPECT_TRUE(ps->GetGameObject().ActiveSelf());
        EXPECT_LT(Vector3::Distance(ps->GetTransform().GetPosition(), Vector3(0, 4, 0)), 1e-4f);
    }
    // No GameEffect template is involved in this form, so there is no copied effect to point to.
    EXPECT_EQ(pooled->tempEffect.Get(), nullptr);
    EXPECT_NEAR(RealSecondsUntil([&] { return IsFree(pooled); }, 2.0), 0.25, 2.0 / 60.0);
    // The copies stay in the list after the return, only switched off.
    for (const auto& ps : pooled->gameEffect->particleSystems) EXPECT_FALSE(ps->GetGameObject().ActiveSelf());

    PooledObject::PooledObjectSettings plain(Vector3(1, 1, 1), true);
    // The cast picks the overload that takes settings; a bare nullptr could convert to a template
    // pointer as well.
    GameEffectPooledObject* wrong =
        pooling->GetEffectObject(static_cast<GameEffectPooledObject::PooledObjectGameEffectSettings*>(nullptr));
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Incorrect type of settings in Pooled Game Effect!"));
    ASSERT_NE(wrong, nullptr);
    // Settings of the base type carry no effect data. The object is still activated, yet ends at
    // the origin and not at the requested (1, 1, 1).
    wrong->Initialize(&plain);
    EXPECT_TRUE(wrong->GetGameObject().ActiveSelf()) << "the base step still ran";
    EXPECT_EQ(wrong->GetTransform().GetPosition(), Vector3());
}

TEST_F(GameEffectTest, HandPlacedEffectsEndByTheirCollectType) {
    struct Case {
        const char* name;
        GameEffect::GarbageCollectType type;
        bool destroyOnEnd;
        bool play;  // run PlayAllParticleSystems at the start
        bool ends;
    };
    using G = GameEffect::GarbageCollectType;
    // AfterTime counts without any play call, AfterTimeFromStart counts only once the systems were
    // played through the effect, and Manually ignores the lifetime even then.
    const Case cases[] = {
        {"after time, hidden", G::AfterTime, false, false, true},
        {"after time, destroyed", G::AfterTime, true, false, true},
        {"manually never ends", G::Manually, false, true, false},
        {"from start, never started", G::AfterTimeFromStart, false, false, false},
        {"from start, started", G::AfterTimeFromStart, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameEffect* effect = MakePlaced(c.type, 0.5f, c.destroyOnEnd);
        // The reference turns false once the object is destroyed, so it can be tested afterwards,
        // when the raw effect pointer must no longer be used.
        engine::Ref<engine::GameObject> go = &effect->GetGameObject();
        if (c.play) effect->PlayAllParticleSystems();
        RunFrames(25);  // 0.42 s
        EXPECT_TRUE(go && go->ActiveSelf());
        // That makes 35 frames, about 0.58 s, which is past the 0.5 s lifetime.
        RunFrames(10);
        if (!c.ends) {
            EXPECT_TRUE(go && go->ActiveSelf());
        } else if (c.destroyOnEnd) {
            EXPECT_FALSE(go);
        } else {
            ASSERT_TRUE(go);
            EXPECT_FALSE(go->ActiveSelf());
            // The count goes back to zero on ending, which lets a hidden effect be used again.
            // Reading it is valid only in this branch, where the object still exists.
            EXPECT_FLOAT_EQ(effect->time, 0.0f);
        }
        if (go) engine::DestroyImmediate(go.Get());
    }
}

TEST_F(GameEffectTest, EnablingAHiddenEffectRestartsItsCount) {
    GameEffect* effect = MakePlaced(GameEffect::GarbageCollectType::AfterTime, 0.5f);
    // 40 frames are about 0.67 s, enough to hide the effect before it is enabled again.
    RunFrames(40);
    ASSERT_FALSE(effect->GetGameObject().ActiveSelf());
    effect->GetGameObject().SetActive(true);
    RunFrames(25);
    EXPECT_TRUE(effect->GetGameObject().ActiveSelf()) << "counts from 0 again";
    RunFrames(10);
    EXPECT_FALSE(effect->GetGameObject().ActiveSelf());
}

TEST_F(GameEffectTest, ParticleOperationsActOnEverySystem) {
    GameEffect* effect = MakePlaced(GameEffect::GarbageCollectType::Manually, 1.0f);
    engine::GameObject* second = engine::GameObject::Create("Second", &effect->GetGameObject());
    auto* ps2 = second->AddComponent<engine::ParticleSystem>();
    ps2->main.playOnAwake = false;
    effect->particleSystems.emplace_back(ps2);
    engine::ParticleSystem* ps1 = effect->particleSystems[0].Get();
    // At 200 particles a second, five frames of 1/60 s emit about 16, so the check for a count
    // above zero has ample margin.
    ps1->emission.rateOverTime = 200.0f;

    effect->PlayAllParticleSystems();
    EXPECT_TRUE(effect->started);
    EXPECT_TRUE(ps1->IsPlaying() && ps2->IsPlaying());
    RunFrames(5);
    effect->PauseAllParticleSystems();
    EXPECT_TRUE(ps1->IsPaused() && ps2->IsPaused());
    effect->ForcePlayAllParticleSystems();
    EXPECT_TRUE(ps1->IsPlaying() && ps2->IsPlaying());
    RunFrames(5);
    EXPECT_GT(ps1->ParticleCount(), 0);
    effect->ClearAllParticleSystems();
    // Counts cannot be negative, so a sum of zero means that both systems are empty.
    EXPECT_EQ(ps1->ParticleCount() + ps2->ParticleCount(), 0);
    effect->StopAllParticleSystems();
    EXPECT_FALSE(ps1->IsEmitting() || ps2->IsEmitting());

    effect->SetParticleColor(engine::Color(1, 0, 0, 1));
    EXPECT_EQ(ps2->main.startColor.colorMax, engine::Color(1, 0, 0, 1));
    // With an index only that system changes; the call above without one coloured them all.
    effect->SetParticleColor(engine::Color(0, 0, 1, 1), 0);
    EXPECT_EQ(ps1->main.startColor.colorMax, engine::Color(0, 0, 1, 1));
    EXPECT_EQ(ps2->main.startColor.colorMax, engine::Color(1, 0, 0, 1));
    // The effect has two systems, so index 5 is out of range and must end in a logged error.
    effect->SetParticleColor(engine::Color(0, 1, 0, 1), 5);
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "no particle system 5"));
    engine::GameObject* plane = engine::GameObject::Create("Plane");
    // Setting slot 1 has to bring the list to two entries, although the test never sets slot 0.
    effect->SetParticleCollisionPlane(1, &plane->GetTransform());
    ASSERT_EQ(ps2->collision.planes.size(), 2u);
    EXPECT_EQ(ps2->collision.planes[1].Get(), &plane->GetTransform());
}

TEST_F(GameEffectTest, DestroyAfterTimeWaitsUntilItsTimeIsExceeded) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Temporary");
    auto* timer = go->AddComponent<DestroyAfterTime>();
    timer->time = 1.0f;
    // A step of zero length lets Start run without adding to the count.
    GetEngine().Step(0.0f);  // Start
    // 0.25 has an exact binary form, so four steps add up to exactly 1.0. The object must survive
    // that and go only on the fifth step, at 1.25.
    for (int i = 0; i < 4; ++i) GetEngine().Step(0.25f);
    EXPECT_FLOAT_EQ(timer->t, 1.0f);
    EXPECT_TRUE(go) << "not at exactly its time";
    GetEngine().Step(0.25f);
    EXPECT_FALSE(go);
}

TEST_F(GameEffectTest, SimpleGameEffectGoesToTheGarbageBinWhenAskedTo) {
    // The bin has to exist before an effect is switched on, since the bag is already expected
    // right after activation.
    engine::GameObject* binObject = engine::GameObject::Create("GarbageBin");
    GarbageBin* bin = binObject->AddComponent<GarbageBin>();
    // The bag stores an absolute time, so the current time is needed to work out the expected now
    // + 2.
    const float now = static_cast<float>(engine::Time::time);
    engine::GameObject* kept = engine::GameObject::Create("Kept", nullptr, false);
    // Left at its default settings, this effect must add no bag, which is why exactly one is
    // expected below.
    kept->AddComponent<SimpleGameEffect>();
    kept->SetActive(true);
    engine::GameObject* recycled = engine::GameObject::Create("Recycled", nullptr, false);
    auto* effect = recycled->AddComponent<SimpleGameEffect>();
    effect->recycleOnEnd = true;
    effect->RecycleAfterTime = 2.0f;
    recycled->SetActive(true);
    ASSERT_EQ(bin->RubbishBags().size(), 1u);
    EXPECT_EQ(bin->RubbishBags()[0].SceneObject(), recycled);
    EXPECT_NEAR(bin->RubbishBags()[0].TimeToGarbage(), now + 2.0f, 1e-4f);
}

}  // namespace
}  // namespace feedback_test
