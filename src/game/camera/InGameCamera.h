#pragma once
// The run's view: an orbiting camera whose yaw follows the player's pawn.
#include "game/camera/OrbitingCamera.h"

class InGameCamera : public OrbitingCamera {
    SKYSTILT_OBJECT(InGameCamera)
public:
    /// Degrees added to the pawn's yaw.
    float yawOffset = 0.0f;

    /// Aims the yaw at the pawn's, then runs the orbiting step.
    void FixedUpdateCamera() override;

    static void Reflect(engine::Reflector<InGameCamera>& r);
};
