/*
 * Drives a list of particle systems as one effect, skipping references that are not set. When
 * recycling is on, the object also registers itself with the garbage bin as it wakes. The batch
 * calls are exposed by name through reflection.
 */
#include "game/assets/SimpleGameEffect.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/pickups/GarbageBin.h"

void SimpleGameEffect::Awake() {
    if (!recycleOnEnd) return;
    // The bin must already exist when this effect wakes: the lookup happens once, and without a
    // bin the effect only logs a warning and is not registered.
    GarbageBin* bin = GarbageBin::Instance();
    if (!bin) {
        engine::Log::Warning("Effect {0} can't be recycled: there is no garbage bin", GetGameObject().GetName());
        return;
    }
    // The bin is given an absolute game time, not a delay: waking at 12 with a RecycleAfterTime of
    // 3 passes 15.
    bin->AddRubbish(&GetGameObject(), static_cast<float>(engine::Time::time) + RecycleAfterTime);
}

void SimpleGameEffect::PlayAllParticleSystems() {
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get(); ps && !ps->IsPlaying()) ps->Play();
}

// Unlike PlayAllParticleSystems, this calls Play on systems that are already playing too. A paused
// one is stopped first, so that it does not go straight from paused to playing.
void SimpleGameEffect::ForcePlayAllParticleSystems() {
    for (const auto& ref : particleSystems) {
        engine::ParticleSystem* ps = ref.Get();
        if (!ps) continue;
        if (ps->IsPaused()) ps->Stop();
        ps->Play();
    }
}

void SimpleGameEffect::StopAllParticleSystems() {
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get(); ps && ps->IsPlaying()) ps->Stop();
}

// Checks only the paused state, so Pause is also called on a system that is not playing.
void SimpleGameEffect::PauseAllParticleSystems() {
    for (const auto& ref : particleSystems)
        if (engine::ParticleSystem* ps = ref.Get(); ps && !ps->IsPaused()) ps->Pause();
}

void SimpleGameEffect::Reflect(engine::Reflector<SimpleGameEffect>& r) {
    r.Base<engine::Component>();
    r.Field("recycleOnEnd", &SimpleGameEffect::recycleOnEnd);
    r.Field("RecycleAfterTime", &SimpleGameEffect::RecycleAfterTime);
    r.Field("particleSystems", &SimpleGameEffect::particleSystems);
    r.Method("PlayAllParticleSystems", &SimpleGameEffect::PlayAllParticleSystems);
    r.Method("ForcePlayAllParticleSystems", &SimpleGameEffect::ForcePlayAllParticleSystems);
    r.Method("StopAllParticleSystems", &SimpleGameEffect::StopAllParticleSystems);
    r.Method("PauseAllParticleSystems", &SimpleGameEffect::PauseAllParticleSystems);
}

SKYSTILT_REGISTER_TYPE(SimpleGameEffect)
