/*
 * Builds an orbiting pose in two stages: raw targets in `follow` and `eulers`, then smoothed
 * copies that ApplyTransforms turns into the transform's rotation and position. Activate snaps the
 * copies to their targets, while OrbitStep moves them by a share of the gap per fixed step. With
 * collision on, CollisionStep places the camera by a sphere cast and keeps finalDistance between
 * calls, so its result depends on the previous step.
 */
#include "game/camera/OrbitingCamera.h"

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/pawn/Player.h"

namespace {

// Null while there is no player instance, so callers have to test the result before using it.
const engine::Transform* PlayerTransform() {
    const Player* player = Player::instance.Get();
    return player ? &player->GetTransform() : nullptr;
}

}  // namespace

void OrbitingCamera::Eulers::Snap() {
    transformPitch = pitch;
    transformYaw = yaw;
    transformRoll = roll;
}

void OrbitingCamera::Eulers::Snap(const engine::Vector3& eulerAngles) {
    SnapPitch(eulerAngles.x);
    SnapYaw(eulerAngles.y);
    SnapRoll(eulerAngles.z);
}

// Writing target and smoothed yaw together leaves the next LerpAngle no gap to cover, so the view
// jumps instead of turning.
void OrbitingCamera::Eulers::SnapYaw(float value) { yaw = transformYaw = value; }

void OrbitingCamera::Eulers::SnapPitch(float value) { pitch = transformPitch = value; }

void OrbitingCamera::Eulers::SnapRoll(float value) { roll = transformRoll = value; }

void OrbitingCamera::Eulers::SnapRotation(float yawValue, float pitchValue, float rollValue) {
    SnapYaw(yawValue);
    SnapPitch(pitchValue);
    SnapRoll(rollValue);
}

// The smoothed angles are not registered, since Activate derives them from the targets.
void OrbitingCamera::Eulers::Reflect(engine::Reflector<Eulers>& r) {
    r.Field("pitch", &Eulers::pitch);
    r.Field("yaw", &Eulers::yaw);
    r.Field("roll", &Eulers::roll);
    r.Field("pitchSpeed", &Eulers::pitchSpeed);
    r.Field("yawSpeed", &Eulers::yawSpeed);
    r.Field("rollSpeed", &Eulers::rollSpeed);
}

void OrbitingCamera::Follow::Reflect(engine::Reflector<Follow>& r) {
    r.Field("followTargetType", &Follow::followTargetType);
    r.Field("followTargetPoint", &Follow::followTargetPoint);
    r.Field("followTargetTransform", &Follow::followTargetTransform);
    r.Field("offset", &Follow::offset);
    r.Field("localCameraOffset", &Follow::localCameraOffset);
    r.Field("localTransformOffset", &Follow::localTransformOffset);
    r.Field("followSpeedX", &Follow::followSpeedX);
    r.Field("followSpeedY", &Follow::followSpeedY);
    r.Field("followSpeedZ", &Follow::followSpeedZ);
    r.Field("maxVerticalLag", &Follow::maxVerticalLag);
}

engine::Vector3 OrbitingCamera::GetTargetPoint() const {
    switch (follow.followTargetType) {
        case FollowTargetType::Point:
            return follow.followTargetPoint;
        case FollowTargetType::Transform:
            if (const engine::Transform* t = follow.followTargetTransform.Get()) return t->GetPosition();
            return engine::Vector3::Zero();
        case FollowTargetType::Player:
            if (const engine::Transform* t = PlayerTransform()) return t->GetPosition();
            return engine::Vector3::Zero();
    }
    // Reached only when followTargetType holds a number outside the enum, for instance from a
    // cast.
    return engine::Vector3::Zero();
}

void OrbitingCamera::SetFollowPoint() {
    engine::Vector3 p = GetTargetPoint() + follow.offset;
    // Uses the target angles, not the smoothed ones, so this offset swings round at once on a yaw
    // change and only the follow smoothing softens it.
    p = p + engine::Quaternion::Euler(eulers.pitch, eulers.yaw, eulers.roll) * follow.localCameraOffset;
    const engine::Transform* target = nullptr;
    if (follow.followTargetType == FollowTargetType::Transform) target = follow.followTargetTransform.Get();
    if (follow.followTargetType == FollowTargetType::Player) target = PlayerTransform();
    if (target != nullptr) p = p + target->GetRotation() * follow.localTransformOffset;
    follow.followPoint = p;
}

// SetFollowPoint has to run before follow.Snap, which copies the point it computes. finalDistance
// is reset before ApplyTransforms because CollisionStep eases from it; otherwise the distance from
// the view's last use would leak into the first pose.
void OrbitingCamera::Activate() {
    SetFollowPoint();
    follow.Snap();
    eulers.Snap();
    finalDistance = distance;
    ApplyTransforms();
}

void OrbitingCamera::FixedUpdateCamera() { OrbitStep(); }

void OrbitingCamera::OrbitStep() {
    SetFollowPoint();
    const float dt = engine::Time::fixedDeltaTime;
    engine::Vector3& smoothed = follow.transformFollowPoint;
    const engine::Vector3& target = follow.followPoint;
    // Each axis closes its own share of the gap: at speed 5 and a 0.02 s step, a tenth of it.
    smoothed.x = engine::Mathf::Lerp(smoothed.x, target.x, follow.followSpeedX * dt);
    smoothed.y = engine::Mathf::Lerp(smoothed.y, target.y, follow.followSpeedY * dt);
    smoothed.z = engine::Mathf::Lerp(smoothed.z, target.z, follow.followSpeedZ * dt);
    // Applied after the smoothing, so it overrides a slow followSpeedY: with a lag of 2 and the
    // target at height 10, a smoothed height of 6 becomes 8.
    if (follow.maxVerticalLag > 0.0f)
        smoothed.y =
            engine::Mathf::Clamp(smoothed.y, target.y - follow.maxVerticalLag, target.y + follow.maxVerticalLag);

    // Shifts the target by one turn, so -30 becomes 330 and 370 becomes 10, which keeps a yaw that
    // is changed step by step from growing without end.
    if (eulers.yaw < 0.0f) eulers.yaw += 360.0f;
    if (eulers.yaw > 360.0f) eulers.yaw -= 360.0f;
    eulers.pitch = engine::Mathf::Clamp(eulers.pitch, minPitch, maxPitch);

    eulers.transformPitch = engine::Mathf::LerpAngle(eulers.transformPitch, eulers.pitch, eulers.pitchSpeed * dt);
    eulers.transformYaw = engine::Mathf::LerpAngle(eulers.transformYaw, eulers.yaw, eulers.yawSpeed * dt);
    eulers.transformRoll = engine::Mathf::LerpAngle(eulers.transformRoll, eulers.roll, eulers.rollSpeed * dt);
    ApplyTransforms();
}

void OrbitingCamera::ApplyTransforms() {
    const engine::Quaternion rotation =
        engine::Quaternion::Euler(eulers.transformPitch, eulers.transformYaw, eulers.transformRoll);
    engine::Transform& t = GetTransform();
    t.SetRotation(rotation);
    // The camera sits on its own negative z axis: unrotated and with a distance of 10, it is 10
    // behind the smoothed point.
    const engine::Vector3 wanted = follow.transformFollowPoint + rotation * engine::Vector3(0.0f, 0.0f, -distance);
    if (!collision) {
        finalDistance = distance;
        t.SetPosition(wanted);
        return;
    }
    t.SetPosition(CollisionStep(rotation, wanted));
}

engine::Vector3 OrbitingCamera::CollisionStep(const engine::Quaternion& rotation, const engine::Vector3& wanted) {
    // Easing only approaches zero, so below 0.1 a wanted distance of zero is taken as reached and
    // the cast is skipped.
    if (distance == 0.0f && finalDistance < 0.1f) {
        finalDistance = 0.0f;
        return follow.transformFollowPoint;
    }
    // The probe starts at the target itself, not at the smoothed follow point: that point trails the runner
    // and sits ahead of it, so after a vault or a landing on a higher block it lies inside or below the block
    // just passed, and a probe from there pulls the camera in under the runner, which then leaves the picture.
    // With the point caught up on the target (no lag, no offsets) both are the same.
    const engine::Vector3 origin = GetTargetPoint() + follow.offset;
    const engine::Vector3 toCamera = wanted - origin;
    // Differs from `distance` while the smoothed point lags, because it is measured from the
    // unsmoothed target.
    const float reach = toCamera.Magnitude();
    // Avoids dividing by a length near zero when the camera would sit on the origin; the view's
    // backward direction stands in.
    const engine::Vector3 direction = reach > 1e-4f ? toCamera / reach : rotation * engine::Vector3::Back();
    const float ease = engine::Time::fixedDeltaTime * COLLISION_EASE_SPEED;
    engine::RaycastHit hit;
    // Trigger volumes (pick-ups, wind zones) are not in the way of a view.
    if (engine::Physics::SphereCast(origin, collisionRadius, direction, hit, reach, collisionLayers,
                                    engine::Physics::QueryTriggerInteraction::Ignore)) {
        // A nearer obstacle pulls the camera in at once, so it does not stay behind the geometry.
        // A farther one lets it out gradually: with a 0.02 s step `ease` is 0.4, so going from 4
        // towards a hit at 9 gives 6.
        if (hit.distance <= finalDistance)
            finalDistance = hit.distance;
        else
            finalDistance = engine::Mathf::Lerp(finalDistance, hit.distance, ease);
    } else {
        finalDistance = engine::Mathf::Lerp(finalDistance, reach, ease);
    }
    return origin + direction * finalDistance;
}

// Without a player the result is 0, so the subclasses then aim at their yawOffset alone.
float OrbitingCamera::PlayerYaw() {
    const engine::Transform* t = PlayerTransform();
    return t ? t->GetEulerAngles().y : 0.0f;
}

void OrbitingCamera::Reflect(engine::Reflector<OrbitingCamera>& r) {
    r.Base<VirtualCamera>();
    r.Field("distance", &OrbitingCamera::distance);
    r.Field("eulers", &OrbitingCamera::eulers);
    r.Field("follow", &OrbitingCamera::follow);
    r.Field("collision", &OrbitingCamera::collision);
    r.Field("collisionLayers", &OrbitingCamera::collisionLayers);
    r.Field("collisionRadius", &OrbitingCamera::collisionRadius);
    r.Field("minPitch", &OrbitingCamera::minPitch);
    r.Field("maxPitch", &OrbitingCamera::maxPitch);
}

SKYSTILT_REGISTER_TYPE(OrbitingCamera)
