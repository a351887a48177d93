/*
 * Feeds the pawn's yaw into the orbit before the step, so that same step already turns towards it.
 */
#include "game/camera/InGameCamera.h"

void InGameCamera::FixedUpdateCamera() {
    eulers.yaw = PlayerYaw() + yawOffset;
    OrbitStep();
}

void InGameCamera::Reflect(engine::Reflector<InGameCamera>& r) {
    r.Base<OrbitingCamera>();
    r.Field("yawOffset", &InGameCamera::yawOffset);
}

SKYSTILT_REGISTER_TYPE(InGameCamera)
