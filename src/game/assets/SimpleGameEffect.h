#pragma once
// Plays the particle systems of an effect that belongs to another object (the power-up effect on
// the runner). With recycleOnEnd its object goes to the garbage bin after RecycleAfterTime seconds.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
}

class SimpleGameEffect : public engine::Component {
    SKYSTILT_OBJECT(SimpleGameEffect)
public:
    bool recycleOnEnd = false;
    /// Seconds of game time before the garbage bin takes the object.
    float RecycleAfterTime = 0.0f;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;

    virtual void PlayAllParticleSystems();
    virtual void ForcePlayAllParticleSystems();
    virtual void StopAllParticleSystems();
    virtual void PauseAllParticleSystems();

    void Awake() override;

    static void Reflect(engine::Reflector<SimpleGameEffect>& r);
};
