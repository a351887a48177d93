#pragma once
// A view that follows a target point with separately smoothed axes and orbits it at a distance with smoothed
// Euler angles; with collision on it pulls in when geometry stands between the target and the camera.
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "game/camera/VirtualCamera.h"

namespace engine {
class Transform;
}

class OrbitingCamera : public VirtualCamera {
    SKYSTILT_OBJECT(OrbitingCamera)
public:
    static constexpr float MIN_PITCH = -80.0f;
    static constexpr float MAX_PITCH = 80.0f;
    /// Per second: how fast the used distance eases towards the wanted one.
    static constexpr float COLLISION_EASE_SPEED = 20.0f;

    enum class FollowTargetType : int32_t { Player = 0, Transform = 1, Point = 2 };

    /// Target angles (degrees) and the smoothed angles actually used.
    struct Eulers {
        float pitch = 0.0f;
        float yaw = 0.0f;
        float roll = 0.0f;
        float pitchSpeed = 10.0f;
        float yawSpeed = 10.0f;
        float rollSpeed = 10.0f;
        float transformPitch = 0.0f;
        float transformYaw = 0.0f;
        float transformRoll = 0.0f;

        /// Copies the targets into the smoothed angles.
        void Snap();
        /// Target and smoothed pitch = x, yaw = y, roll = z.
        void Snap(const engine::Vector3& eulerAngles);
        void SnapYaw(float value);
        void SnapPitch(float value);
        void SnapRoll(float value);
        void SnapRotation(float yawValue, float pitchValue, float rollValue);

        static void Reflect(engine::Reflector<Eulers>& r);
    };

    struct Follow {
        FollowTargetType followTargetType = FollowTargetType::Player;
        engine::Vector3 followTargetPoint;
        engine::Ref<engine::Transform> followTargetTransform;
        /// World-space offset added to the target.
        engine::Vector3 offset;
        /// Rotated by the camera's target angles.
        engine::Vector3 localCameraOffset;
        /// Rotated by the target object's rotation (Player and Transform only).
        engine::Vector3 localTransformOffset;
        float followSpeedX = 20.0f;
        float followSpeedY = 5.0f;
        float followSpeedZ = 20.0f;
        /// Most the smoothed height may trail the target's (0: no bound). Keeps a high vault or a fast fall in
        /// the picture however slowly the height follows.
        float maxVerticalLag = 0.0f;
        /// The smoothed point actually orbited.
        engine::Vector3 transformFollowPoint;
        /// The current unsmoothed target.
        engine::Vector3 followPoint;

        void Snap() { transformFollowPoint = followPoint; }

        static void Reflect(engine::Reflector<Follow>& r);
    };

    /// Wanted distance behind the follow point.
    float distance = 10.0f;
    Eulers eulers;
    Follow follow;
    bool collision = false;
    int collisionLayers = 1;
    float collisionRadius = 0.3f;
    float minPitch = MIN_PITCH;
    float maxPitch = MAX_PITCH;
    /// Distance actually used this step (from the target point when collision is on).
    float finalDistance = 10.0f;

    void Activate() override;
    void FixedUpdateCamera() override;
    void ApplyTransforms() override;
    virtual engine::Vector3 GetTargetPoint() const;

    /// Recomputes follow.followPoint from the target, the offsets and the target angles.
    void SetFollowPoint();

    static void Reflect(engine::Reflector<OrbitingCamera>& r);

protected:
    /// The orbiting step shared by the subclasses.
    void OrbitStep();
    /// Yaw of the player's pawn in degrees (0 without a player).
    static float PlayerYaw();

private:
    /// The camera position: `wanted`, or nearer the target along the line to it when colliders are in the
    /// way; updates finalDistance (measured from the target).
    engine::Vector3 CollisionStep(const engine::Quaternion& rotation, const engine::Vector3& wanted);
};
