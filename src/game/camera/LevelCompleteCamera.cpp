/*
 * Orbits first and sets the yaw target afterwards; that target stays unwrapped until the next
 * OrbitStep brings it into range.
 */
#include "game/camera/LevelCompleteCamera.h"

void LevelCompleteCamera::FixedUpdateCamera() {
    OrbitStep();
    eulers.yaw = PlayerYaw() + yawOffset;
}

void LevelCompleteCamera::Reflect(engine::Reflector<LevelCompleteCamera>& r) {
    r.Base<OrbitingCamera>();
    r.Field("yawOffset", &LevelCompleteCamera::yawOffset);
}

SKYSTILT_REGISTER_TYPE(LevelCompleteCamera)
