/*
 * Shows an effect in one of two ways: from a GameEffect template, through a cached child copy, or
 * from settings, through fresh copies of particle-system templates. Either way the GameEffect
 * added in OnCreate keeps the time, so OnCreate must run before both Initialize forms. tempEffect
 * records which way was used, and OnReturn reads it to decide what to hide.
 */
#include "game/assets/GameEffectPooledObject.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/assets/ObjectPooling.h"

void GameEffectPooledObject::OnCreate() {
    PooledObject::OnCreate();
    GameEffect* effect = GetGameObject().AddComponent<GameEffect>();
    // This back reference is what lets GameEffect::Kill return the object to the pool.
    effect->pooledObjectReference = this;
    effect->creationType = GameEffect::CreationType::ObjectPooling;
    // AfterTime counts without a play call; neither Initialize form makes one on this effect.
    effect->garbageCollectType = GameEffect::GarbageCollectType::AfterTime;
    gameEffect = effect;
    copies.reserve(4);
}

GameEffect* GameEffectPooledObject::CopyFor(GameEffect* original, const engine::Vector3& position,
                                            const engine::Quaternion& rotation) {
    engine::GameObject* originalObject = &original->GetGameObject();
    for (Copy& c : copies) {
        GameEffect* copy = c.effect.Get();
        // A match needs the same template object and a copy that still exists; an entry whose copy
        // was destroyed is passed over and a new copy is made below.
        if (c.original.Get() != originalObject || !copy) continue;
        // Moved before it is reactivated, so the effect restarts at the new place and not where it
        // was last shown.
        copy->GetTransform().SetPositionAndRotation(position, rotation);
        // Activation restarts the copy's particle systems (it was hidden when the object came back).
        engine::GameObject& copyObject = copy->GetGameObject();
        if (copyObject.ActiveSelf()) copyObject.SetActive(false);
        copyObject.SetActive(true);
        return copy;
    }
    // Drops dead entries, including one for this template whose copy was destroyed, before a new
    // one is added; this keeps one entry per template.
    std::erase_if(copies, [](const Copy& c) { return !c.original || !c.effect; });
    engine::GameObject* go = engine::Instantiate(
        originalObject,
        [&position, &rotation](engine::GameObject& made) {
            made.GetTransform().SetPositionAndRotation(position, rotation);
            // Only the pooled object's timer ends the effect.
            if (GameEffect* e = made.GetComponent<GameEffect>()) e->SetEnabled(false);
        },
        &GetGameObject());
    GameEffect* copy = go ? go->GetComponent<GameEffect>() : nullptr;
    if (!copy) {
        // Destroys the unusable copy so that a failed request leaves no stray child behind.
        if (go) engine::Destroy(go);
        engine::Log::Error("Effect template {0} has no GameEffect on its root", originalObject->GetName());
        return nullptr;
    }
    go->SetActive(true);
    copies.push_back({originalObject, copy});
    return copy;
}

void GameEffectPooledObject::Initialize(GameEffect* original, const engine::Vector3& position,
                                        const engine::Quaternion& rotation) {
    GameEffect* own = gameEffect.Get();
    if (!original || !own) {
        engine::Log::Error("Pooled effect {0} was asked for no effect", GetGameObject().GetName());
        return;
    }
    own->lifetime = original->lifetime;
    own->useUnscaledTime = original->useUnscaledTime;
    // The base gets a default position because the requested one goes to the child copy.
    PooledObjectSettings base(engine::Vector3(), true);
    PooledObject::Initialize(&base);
    // OnEnable clears the count only when the component is enabled, so a use that starts on an
    // already enabled one needs this.
    own->ResetTime();
    // If no copy could be made this is null, but the lifetime is already set, so the timer can
    // still end the use.
    tempEffect = CopyFor(original, position, rotation);
}

void GameEffectPooledObject::Initialize(PooledObjectSettings* settings) {
    if (!settings) {
        engine::Log::Error("Incorrect type of settings in Pooled Game Effect!");
        return;
    }
    // Kept aside because the base must see a default position while the particle copies use the
    // real one. The caller's settings object is changed, so its position has to be set again
    // before another use.
    const engine::Vector3 position = settings->position;
    settings->position = engine::Vector3();
    PooledObject::Initialize(settings);
    auto* effectSettings = dynamic_cast<PooledObjectGameEffectSettings*>(settings);
    GameEffect* own = gameEffect.Get();
    if (!effectSettings || !own) {
        engine::Log::Error("Incorrect type of settings in Pooled Game Effect!");
        return;
    }
    own->lifetime = effectSettings->gameEffectSettings.lifetime;
    own->useUnscaledTime = effectSettings->gameEffectSettings.useUnscaledTime;
    std::vector<engine::Ref<engine::ParticleSystem>> systems;
    for (const auto& prefabRef : effectSettings->gameEffectSettings.particleSystemPrefabs) {
        engine::ParticleSystem* prefab = prefabRef.Get();
        if (!prefab) continue;
        engine::GameObject* go =
            engine::Instantiate(&prefab->GetGameObject(), &GetGameObject(), position, effectSettings->rotation);
        if (!go) continue;
        go->SetActive(true);
        systems.emplace_back(go->GetComponent<engine::ParticleSystem>());
    }
    // Replaces the previous use's list, so OnReturn hides the systems made for this use.
    own->particleSystems = std::move(systems);
    // A copy left from an earlier template use would otherwise send OnReturn down the wrong branch
    // and leave these systems showing.
    tempEffect = nullptr;
}

void GameEffectPooledObject::OnReturn() {
    if (GameEffect* temp = tempEffect.Get()) {
        // Hidden and not destroyed, so CopyFor can show it again for the same template.
        temp->GetGameObject().SetActive(false);
    } else if (GameEffect* own = gameEffect.Get()) {
        for (const auto& ref : own->particleSystems)
            if (engine::ParticleSystem* ps = ref.Get()) ps->GetGameObject().SetActive(false);
    }
    ObjectPooling* pooling = ObjectPooling::Instance();
    // With no pool or no effect holder the object stays under its present parent.
    if (pooling && pooling->effectParent) GetTransform().SetParent(pooling->effectParent.Get(), false);
}

// The copies list is not reflected; it is a cache that CopyFor fills at run time.
void GameEffectPooledObject::Reflect(engine::Reflector<GameEffectPooledObject>& r) {
    r.Base<PooledObject>();
    r.Field("gameEffect", &GameEffectPooledObject::gameEffect);
    r.Field("tempEffect", &GameEffectPooledObject::tempEffect);
}

SKYSTILT_REGISTER_TYPE(GameEffectPooledObject)
