/*
 * Turns the view towards the pawn by a share of the remaining angle per step and never moves it.
 * Without a player the last rotation stays.
 */
#include "game/camera/TrackingCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/pawn/Player.h"

void TrackingCamera::FixedUpdateCamera() {
    const Player* player = Player::instance.Get();
    if (player == nullptr) return;
    engine::Transform& t = GetTransform();
    engine::Vector3 look = player->GetTransform().GetPosition() + targetOffset - t.GetPosition();
    const float horizontal = std::sqrt(look.x * look.x + look.z * look.z);
    // A look vector this short has no usable direction to normalise.
    if (look.SqrMagnitude() < 1e-4f) return;
    // Limit the downward angle by raising the look direction, keeping its heading.
    const float lowest = -std::tan(maxPitch * engine::Mathf::DEG2RAD) * std::max(horizontal, 1e-3f);
    // With maxPitch 70 and a horizontal distance of 2, the limit is about -5.5, so a height
    // difference of -10 is raised to that.
    if (look.y < lowest) look.y = lowest;
    const engine::Quaternion wanted = engine::Quaternion::LookRotation(look.Normalized());
    t.SetRotation(
        engine::Quaternion::Slerp(t.GetRotation(), wanted, std::min(1.0f, turnSpeed * engine::Time::fixedDeltaTime)));
}

void TrackingCamera::Reflect(engine::Reflector<TrackingCamera>& r) {
    r.Base<VirtualCamera>();
    r.Field("targetOffset", &TrackingCamera::targetOffset);
    r.Field("turnSpeed", &TrackingCamera::turnSpeed);
    r.Field("maxPitch", &TrackingCamera::maxPitch);
}

SKYSTILT_REGISTER_TYPE(TrackingCamera)
