#pragma once
// Feedback for a physics prop: when a collision starts, the first feedback set whose impact range admits the
// impact speed plays a sound, spawns an effect and gives a haptic impact at the first contact point.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class Collider;
class Rigidbody;
struct Collision;
}  // namespace engine

class GameEffect;

class ExtendedRigidbody : public engine::Component {
    SKYSTILT_OBJECT(ExtendedRigidbody)
public:
    enum class ImpactVibration : int32_t { None = 0, Small = 1, Medium = 2, Large = 3 };

    struct CollisionFeedback {
        std::string Name;
        /// Impact-speed range, exclusive bounds; both <= 0 admits any impact.
        float minImpact = 0.0f;
        float maxImpact = 5.0f;
        std::vector<engine::Ref<engine::AudioClip>> sounds;
        /// Volume per unit of impact speed.
        float volume = 1.0f;
        float randomPitch = 0.0f;
        std::vector<engine::Ref<GameEffect>> effectPrefabs;
        bool alignEffectToSurface = false;
        ImpactVibration vibrationType = ImpactVibration::None;

        bool Admits(float impact) const;
        static void Reflect(engine::Reflector<CollisionFeedback>& r);
    };

    static constexpr float SOUND_MIN_DISTANCE = 4.0f;
    static constexpr float MIN_ALIGN_LENGTH = 0.02f;

    bool sleeping = false;
    float maxAngularVelocity = 60.0f;
    std::vector<CollisionFeedback> collisionSets;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::Collider> coll;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// The first set admitting the impact speed, or nullptr.
    const CollisionFeedback* FindFeedback(float impact) const;

    static void Reflect(engine::Reflector<ExtendedRigidbody>& r);
};
