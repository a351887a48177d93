/*
 * Update adds frame time until it reaches lifetime and then calls Kill, which branches on
 * creationType: a manual effect destroys or hides its own object, a pooled one is handed back
 * through pooledObjectReference. The two play calls set started, which the AfterTimeFromStart mode
 * waits for before it counts. The particle calls walk particleSystems and skip references that no
 * longer resolve.
 */
#include "game/assets/GameEffect.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/assets/GameEffectPooledObject.h"
#include "game/assets/ObjectPooling.h"

void GameEffect::OnEnable() { time = 0.0f; }

void GameEffect::Update() {
    if (garbageCollectType == GarbageCollectType::Manually) return;
    // Frames spent waiting add nothing to time, so the full lifetime is still ahead when the first
    // play call comes.
    if (garbageCollectType == GarbageCollectType::AfterTimeFromStart && !started) return;
    time += useUnscaledTime ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;
    // Reaching the limit is enough: a lifetime of 0 ends the effect on the first counted frame.
    if (time >= lifetime) Kill();
}

void GameEffect::Kill() {
    // Cleared before either branch, so a reused effect, or one that is only hidden, has a full
    // lifetime to count before Update calls Kill again.
    time = 0.0f;
    if (creationType == CreationType::Manual) {
        if (destroyOnEnd)
            engine::Destroy(&GetGameObject());
        else
            GetGameObject().SetActive(false);
        return;
    }
    ObjectPooling* pooling = ObjectPooling::Instance();
    GameEffectPooledObject* pooled = pooledObjectReference.Get();
    // Both the pool and the wrapper must still exist. Otherwise hiding the object at least takes
    // the effect off screen, and destroyOnEnd is not consulted.
    if (pooling && pooled) {
        pooling->ReturnObject(pooled);
    } else {
        engine::Log::Warning("Pooled effect {0} ended without its pool; it is only hidden", GetGameObject().GetName());
        GetGameObject().SetActive(false);
    }
}

void GameEffect::PlayAllParticleSystems() {
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get(); ps && !ps->IsPlaying()) ps->Play();
    started = true;
}

void GameEffect::ForcePlayAllParticleSystems() {
    for (const auto& ref : particleSystems) {
        engine::ParticleSystem* ps = ref.Get();
        if (!ps) continue;
        if (ps->IsPaused()) ps->Stop();
        ps->Play();
    }
    started = true;
}

// Stopping, like pausing and clearing, leaves time and started alone, so the effect's timer keeps
// counting and can still end it.
void GameEffect::StopAllParticleSystems() {
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get(); ps && ps->IsPlaying()) ps->Stop();
}

void GameEffect::PauseAllParticleSystems() {
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get(); ps && !ps->IsPaused()) ps->Pause();
}

void GameEffect::ClearAllParticleSystems() {
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get()) ps->Clear();
}

void GameEffect::SetParticleCollisionPlane(int index, engine::Transform* planeTransform) {
    // A negative index must be turned away before the cast, which would make it a huge unsigned
    // slot.
    if (index < 0) return;
    const auto slot = static_cast<std::size_t>(index);
    for (const auto& ref : particleSystems) {
        engine::ParticleSystem* ps = ref.Get();
        if (!ps) continue;
        // The list only grows: index 2 on a system with no planes makes three slots and fills the
        // last, while planes already set in other slots stay.
        if (ps->collision.planes.size() <= slot) ps->collision.planes.resize(slot + 1);
        ps->collision.planes[slot] = planeTransform;
    }
}

void GameEffect::SetParticleMaterial(engine::Object* mat) {
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get()) ps->renderer.material = mat;
}

void GameEffect::SetParticleColor(const engine::Color& col) {
    // Goes by index so that the single-system overload does the work; an empty list does nothing
    // and logs no error.
    for (int i = 0; i < static_cast<int>(particleSystems.size()); ++i) SetParticleColor(col, i);
}

void GameEffect::SetParticleColor(const engine::Color& col, int partId) {
    // Valid ids run from 0 to size - 1, so with three systems an id of 3 is logged and ignored. A
    // valid id whose system is gone is skipped silently.
    if (partId < 0 || partId >= static_cast<int>(particleSystems.size())) {
        engine::Log::Error("{0}: no particle system {1} to colour (it has {2})", GetGameObject().GetName(), partId,
                           particleSystems.size());
        return;
    }
    if (engine::ParticleSystem* ps = particleSystems[static_cast<std::size_t>(partId)].Get())
        ps->main.startColor = engine::ParticleSystem::MinMaxGradient(col);
}

void GameEffect::SetParticleColor(const engine::Gradient& gradient) {
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get())
            ps->main.startColor = engine::ParticleSystem::MinMaxGradient(gradient);
}

// The fields time, started and pooledObjectReference are left out: they are run state, the last
// one set by GameEffectPooledObject::OnCreate.
void GameEffect::Reflect(engine::Reflector<GameEffect>& r) {
    r.Base<engine::Component>();
    r.Field("creationType", &GameEffect::creationType);
    r.Field("garbageCollectType", &GameEffect::garbageCollectType);
    r.Field("lifetime", &GameEffect::lifetime);
    r.Field("useUnscaledTime", &GameEffect::useUnscaledTime);
    r.Field("destroyOnEnd", &GameEffect::destroyOnEnd);
    r.Field("particleSystems", &GameEffect::particleSystems);
    r.Method("Kill", &GameEffect::Kill);
    r.Method("ResetTime", &GameEffect::ResetTime);
    r.Method("PlayAllParticleSystems", &GameEffect::PlayAllParticleSystems);
    r.Method("ForcePlayAllParticleSystems", &GameEffect::ForcePlayAllParticleSystems);
    r.Method("StopAllParticleSystems", &GameEffect::StopAllParticleSystems);
    r.Method("PauseAllParticleSystems", &GameEffect::PauseAllParticleSystems);
    r.Method("ClearAllParticleSystems", &GameEffect::ClearAllParticleSystems);
}

SKYSTILT_REGISTER_TYPE(GameEffect)
