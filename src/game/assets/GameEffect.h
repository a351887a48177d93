#pragma once
// Times an effect made of particle systems and ends it: a hand-placed effect is destroyed or
// deactivated, a pooled one goes back to ObjectPooling. The count restarts whenever the component
// is enabled.
#include <vector>

#include "engine/anim/Gradient.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class ParticleSystem;
class Transform;
}  // namespace engine

class GameEffectPooledObject;

class GameEffect : public engine::Component {
    SKYSTILT_OBJECT(GameEffect)
public:
    enum class CreationType : int { Manual = 0, ObjectPooling = 1 };
    /// AfterTimeFromStart counts only once a play operation has run.
    enum class GarbageCollectType : int { AfterTime = 0, Manually = 1, AfterTimeFromStart = 2 };

    struct GameEffectSettings {
        float lifetime = 1.0f;
        bool useUnscaledTime = false;
        std::vector<engine::Ref<engine::ParticleSystem>> particleSystemPrefabs;
    };

    CreationType creationType = CreationType::Manual;
    GarbageCollectType garbageCollectType = GarbageCollectType::AfterTime;
    /// Seconds until the effect ends.
    float lifetime = 1.0f;
    bool useUnscaledTime = false;
    engine::Ref<GameEffectPooledObject> pooledObjectReference;
    float time = 0.0f;
    bool started = false;
    /// A hand-placed effect is destroyed (true) or deactivated (false) at its end.
    bool destroyOnEnd = false;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;

    void ResetTime() { time = 0.0f; }
    virtual void Kill();
    /// Starts every system that is not playing.
    virtual void PlayAllParticleSystems();
    /// Restarts every system (a paused one is stopped first).
    virtual void ForcePlayAllParticleSystems();
    virtual void StopAllParticleSystems();
    virtual void PauseAllParticleSystems();
    virtual void ClearAllParticleSystems();

    void SetParticleCollisionPlane(int index, engine::Transform* planeTransform);
    void SetParticleMaterial(engine::Object* mat);
    void SetParticleColor(const engine::Color& col);
    /// `partId` must index particleSystems.
    void SetParticleColor(const engine::Color& col, int partId);
    void SetParticleColor(const engine::Gradient& gradient);

    void OnEnable() override;
    void Update() override;

    static void Reflect(engine::Reflector<GameEffect>& r);
};
