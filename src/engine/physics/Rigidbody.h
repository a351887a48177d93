#pragma once
// A rigid body: the colliders on its object and its children (down to the next Rigidbody) move
// with it. Dynamic bodies are simulated and write their pose back to the transform after each
// physics step; kinematic bodies are moved by code (MovePosition/MoveRotation, or by setting the
// transform, which teleports) and push dynamic bodies without being pushed back.
//
// The fields are read before every physics step, so code may set them at any time: setting
// `velocity` or `angularVelocity` wakes the body, switching `isKinematic` takes effect at the next
// step. After a step `velocity` and `angularVelocity` of a dynamic body hold the simulated values.
// Forces added with AddForce/AddTorque apply during the next step.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

namespace detail {
struct BodyEntry;
}

class Rigidbody : public Component {
    SKYSTILT_OBJECT(Rigidbody)
public:
    enum class ForceMode : int { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };
    /// Freezes, as bit flags, in world axes.
    enum class Constraints : int {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126
    };
    /// Continuous sweeps fast bodies against what they would pass through within one step.
    enum class CollisionDetectionMode : int { Discrete = 0, Continuous = 1 };

    Rigidbody() = default;
    ~Rigidbody() override;

    float mass = 1.0f;
    /// Linear drag: each step the velocity is multiplied by 1 / (1 + drag * dt).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    Vector3 velocity;
    /// Radians per second, world axes.
    Vector3 angularVelocity;
    /// Radians per second; the spin never exceeds it.
    float maxAngularVelocity = 7.0f;
    Constraints constraints = Constraints::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    /// Kinematic bodies move there during the next physics step, pushing what is in the way and
    /// reporting contacts on the way; a dynamic body is teleported there at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    /// A push away from `explosionPosition`, fading linearly to nothing at `explosionRadius` (0: no
    /// fade); `upwardsModifier` moves the apparent centre down by that much.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    /// Stops the body until something touches it, a force is added or its velocity is set.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    /// Centre of mass in world space (the weighted centre of the body's solid colliders).
    Vector3 GetWorldCenterOfMass() const;
    /// Velocity of a world point moving with the body.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(Reflector<Rigidbody>& r);

private:
    friend class PhysicsWorld;

    detail::BodyEntry* entry = nullptr;  // set while registered with a world

    // World space, applied at the next step.
    Vector3 pendingForce, pendingImpulse, pendingAcceleration, pendingVelocityChange;
    Vector3 pendingTorque, pendingAngularImpulse, pendingAngularAcceleration, pendingAngularVelocityChange;
    bool hasPendingForces = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    bool hasMovePosition = false, hasMoveRotation = false;
    enum class SleepRequest : uint8_t { None, Sleep, Wake };
    SleepRequest sleepRequest = SleepRequest::None;
};

constexpr Rigidbody::Constraints operator|(Rigidbody::Constraints a, Rigidbody::Constraints b) {
    return static_cast<Rigidbody::Constraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(Rigidbody::Constraints set, Rigidbody::Constraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

}  // namespace engine
