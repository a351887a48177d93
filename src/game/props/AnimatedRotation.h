#pragma once
// Turns a prop, frame by frame in game time: back and forth between two angles (with random pauses) or
// continuously at a constant rate, in local or world space. Starts itself on creation, the first frame or
// enable, stops on disable, and can hold a physics body while turning and drop it at the end of a turn.
#include <cstdint>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/seq/Sequence.h"
#include "game/util/RangeFField.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

class AnimatedRotation : public engine::Component {
    SKYSTILT_OBJECT(AnimatedRotation)
public:
    enum class RotationMode : int32_t { ToFrom = 0, Constant = 1 };
    enum class RotationTarget : int32_t { Self = 0, AroundPoint = 1 };
    enum class RotationSpace : int32_t { Local = 0, World = 1 };
    enum class DurationUnit : int32_t { Speed = 0, Time = 1 };
    enum class AutostartEvent : int32_t { None = 0, Creation = 1, FirstFrame = 2, Enabled = 3 };

    bool repeatAnimation = true;
    bool loop = true;
    RotationMode mode = RotationMode::ToFrom;
    RotationTarget target = RotationTarget::Self;
    RotationSpace space = RotationSpace::Local;
    engine::Ref<engine::Transform> aroundTransform;
    engine::Vector3 fromAngle{0.0f, -90.0f, 0.0f};
    engine::Vector3 toAngle{0.0f, 90.0f, 0.0f};
    /// Degrees per second, times `speed` (Constant).
    engine::Vector3 constantAngle{0.0f, 10.0f, 0.0f};
    float speed = 10.0f;
    /// Seconds of one ToFrom turn.
    float time = 1.0f;
    AutostartEvent autoStartOn = AutostartEvent::Enabled;
    RangeF delayAfterStart;
    RangeF delayAfterReachingTarget;
    bool canSpawn = false;
    std::vector<engine::AssetReference> spawnableRigidbodies;
    engine::Ref<engine::Transform> spawnableContainer;
    float delayBeforeDrop = 0.5f;
    float spawnEveySeconds = 2.0f;
    float dropEverySeconds = 5.0f;

    engine::SequenceHandle playbackCoroutine;
    int completedTargets = 0;
    bool _assetLoaded = false;
    bool shouldSpawn = true;
    bool shouldDrop = false;
    std::vector<engine::Ref<engine::Rigidbody>> _bodiesToSpawn;
    engine::Ref<engine::Rigidbody> spawnedBody;
    float nextSpawnTime = 0.0f;
    float nextDropTime = 0.0f;

    bool IsPlaying() const { return isPlaying; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Starts turning; nothing while playing. ToFrom snaps to fromAngle first.
    void Play();
    void Stop();
    void Restart();
    void SpawnPhysicsObstacle();
    void DropPhysicsObstacle();

    static void Reflect(engine::Reflector<AnimatedRotation>& r);

private:
    engine::Sequence Playback();
    engine::Quaternion Rotation() const;
    void SetRotation(const engine::Quaternion& q);

    bool isPlaying = false;
};
