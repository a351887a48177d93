#pragma once
// Keeps the live particles of the particle system on its object outside a set of spheres, when the
// system's collision module is enabled: a particle inside a sphere is put on its surface and given
// the module's bounce and dampening.
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SphereCollider;
}

class ParticleSystemExtended : public engine::Component {
    SKYSTILT_OBJECT(ParticleSystemExtended)
public:
    /// Scale each particle's collision radius by its current size.
    bool useDynamicParticleSize = false;
    std::vector<engine::Ref<engine::SphereCollider>> sphereColliders;
    /// Found on the same object when not set.
    engine::Ref<engine::ParticleSystem> system;

    void LateUpdate() override;

    static void Reflect(engine::Reflector<ParticleSystemExtended>& r);

private:
    /// Reused every frame; grown to the system's maximum particle count.
    std::vector<engine::ParticleSystem::Particle> particles;
};
