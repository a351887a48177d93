/*
 * Pushes particles out of spheres by copying the live ones into a reused buffer, correcting them
 * there and writing the buffer back. The system is left untouched when it is not playing, its
 * collision module is off, no spheres are listed or no particles are alive.
 */
#include "game/assets/ParticleSystemExtended.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"

namespace {

using MinMaxCurve = engine::ParticleSystem::MinMaxCurve;

// Zero in both constants counts as not set, so a zero bounce leaves the velocity alone instead of
// stopping the particle.
bool IsSet(const MinMaxCurve& c) { return !(c.constantMin == 0.0f && c.constantMax == 0.0f); }

/// The constant, or a random value between the two constants; false for curve modes.
bool ValueOf(const MinMaxCurve& c, float& out) {
    if (c.mode == MinMaxCurve::Mode::Constant) {
        out = c.constantMax;
        return true;
    }
    if (c.mode == MinMaxCurve::Mode::TwoConstants) {
        out = engine::Random::Shared().Range(c.constantMin, c.constantMax);
        return true;
    }
    return false;
}

}  // namespace

void ParticleSystemExtended::LateUpdate() {
    if (!system) system = GetComponent<engine::ParticleSystem>();
    engine::ParticleSystem* ps = system.Get();
    if (!ps) return;
    const auto capacity = static_cast<std::size_t>(std::max(ps->main.maxParticles, 0));
    // The buffer only grows, so lowering the maximum later keeps the larger allocation; a negative
    // maximum counts as 0.
    if (particles.size() < capacity) particles.resize(capacity);
    if (!ps->IsPlaying()) return;

    const int n = ps->GetParticles(particles.data(), static_cast<int>(particles.size()));
    const engine::ParticleSystem::CollisionModule& collision = ps->collision;
    if (!collision.enabled || sphereColliders.empty() || n < 1) return;

    // Particles of a local-space system are in the system's space; the spheres are put there too.
    const bool local = ps->main.simulationSpace == engine::ParticleSystem::SimulationSpace::Local;
    const engine::Transform& systemTransform = ps->GetTransform();
    const float dt = engine::Time::deltaTime;
    for (int i = 0; i < n; ++i) {
        // p keeps the particle as it was read while out is the slot being changed. Each sphere is
        // therefore tested against the original position, and the last sphere hit decides the
        // final one.
        const engine::ParticleSystem::Particle p = particles[static_cast<std::size_t>(i)];
        engine::ParticleSystem::Particle& out = particles[static_cast<std::size_t>(i)];
        // With a radiusScale of 0.5, a particle of size 0.2 gets radius 0.1 when dynamic size is
        // on, and 0.5 when it is off.
        const float r = collision.radiusScale * (useDynamicParticleSize ? p.size : 1.0f);
        for (const auto& ref : sphereColliders) {
            engine::SphereCollider* sphere = ref.Get();
            if (!sphere) continue;
            const engine::Transform& t = sphere->GetTransform();
            engine::Vector3 centre = t.GetPosition() + t.GetRotation() * sphere->center;
            if (local) centre = systemTransform.InverseTransformPoint(centre);
            const engine::Vector3 away = p.position - centre;
            const float reach = sphere->radius + r;
            const float distance = away.Magnitude();
            if (distance >= reach) continue;
            // A particle exactly at the centre has no outward direction, so up is used, which also
            // avoids dividing by zero.
            const engine::Vector3 dir = distance > 0.0f ? away / distance : engine::Vector3::Up();
            // For a sphere radius of 1 and a particle radius of 0.1 the reach is 1.1, so a
            // particle 0.4 from the centre is moved out to 1.1 along the same line.
            out.position = centre + dir * reach;
            float value = 0.0f;
            // Bounce replaces the velocity: a value of 2 gives speed 2 straight outwards, whatever
            // the speed on arrival. In two-constants mode a new random value is drawn for each
            // hit.
            if (IsSet(collision.bounce) && ValueOf(collision.bounce, value)) out.velocity = dir * value;
            // Dampening subtracts a share of the velocity as read: a value of 3 with a 0.02 second
            // frame takes off 6 percent of it.
            if (IsSet(collision.dampen) && ValueOf(collision.dampen, value)) out.velocity -= p.velocity * value * dt;
        }
    }
    // Only the first n entries were filled this frame; the buffer may be longer.
    ps->SetParticles(particles.data(), n);
}

void ParticleSystemExtended::Reflect(engine::Reflector<ParticleSystemExtended>& r) {
    r.Base<engine::Component>();
    r.Field("useDynamicParticleSize", &ParticleSystemExtended::useDynamicParticleSize);
    r.Field("sphereColliders", &ParticleSystemExtended::sphereColliders);
    r.Field("system", &ParticleSystemExtended::system);
}

SKYSTILT_REGISTER_TYPE(ParticleSystemExtended)
