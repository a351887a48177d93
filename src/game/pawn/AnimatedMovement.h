#pragma once
// Moves a prop along a list of waypoints in the fixed step: one way with a jump back, back and forth, or as
// a closed loop, paced by a speed or a duration per segment or for the whole path, with random delays.
// Optionally holds a physics body at the start of the path and drops it at the end.
#include <cstdint>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "game/util/RangeFField.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

class AnimatedMovement : public engine::Component {
    SKYSTILT_OBJECT(AnimatedMovement)
public:
    enum class LoopMode : int32_t { OneWay = 0, Sequential = 1, LastThenFirst = 2 };
    enum class DurationUnit : int32_t { Speed = 0, Time = 1 };
    enum class DurationApplication : int32_t { Segment = 0, WholePath = 1 };
    enum class AutostartEvent : int32_t { None = 0, Creation = 1, FirstFrame = 2, Enabled = 3 };

    AnimatedMovement();

    std::vector<engine::Ref<engine::Transform>> waypoints;
    LoopMode loopMode = LoopMode::OneWay;
    DurationUnit durationUnit = DurationUnit::Time;
    DurationApplication durationApplication = DurationApplication::Segment;
    /// World units per second (Speed).
    float speed = 1.0f;
    /// Multiplies `speed` over progress.
    engine::Curve speedMultiplierCurve;
    /// Seconds (Time).
    float time = 1.0f;
    /// Eases progress (Time).
    engine::Curve timeCurve;
    AutostartEvent autoStartOn = AutostartEvent::Enabled;
    RangeF delayAfterStart;
    RangeF delayBeforeEachPoint;
    bool useSpecialDelayAfterLastPoint = false;
    RangeF delayAfterLastPoint;
    bool canSpawn = false;
    std::vector<engine::AssetReference> spawnableRigidbodies;
    engine::Ref<engine::Transform> spawnableContainer;
    float delayBeforeDrop = 0.5f;

    bool _assetLoaded = false;
    std::vector<engine::Ref<engine::Rigidbody>> _bodiesToSpawn;
    engine::Ref<engine::Rigidbody> spawnedBody;
    int lastWaypointIndex = -1;
    int lastWaypointDirection = 1;
    int completedWaypoints = 0;
    engine::SequenceHandle playbackCoroutine;
    float pathTotalLength = 0.0f;

    bool IsPlaying() const { return isPlaying; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Starts playback from the first waypoint; nothing while playing.
    void Play();
    /// Stops where the prop is.
    void Stop();
    void Restart();
    /// Takes a random loaded body and holds it, kinematic and without gravity, in the container.
    void SpawnPhysicsObstacle();
    /// Lets the held body go at the container's position.
    void DropPhysicsObstacle();

    static void Reflect(engine::Reflector<AnimatedMovement>& r);

private:
    engine::Sequence Playback();
    /// Advances lastWaypointIndex (and maybe the direction); returns the new target index.
    int NextWaypoint();
    void ValidateWaypoints();
    float MovementTime(float t, float segmentLength) const;
    float CurvedTime(float t) const;
    float GlobalTime(float t) const;

    bool isPlaying = false;
};
