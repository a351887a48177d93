#pragma once
// The finish view: an orbiting camera that swings to the pawn's yaw plus an offset, one step behind it.
#include "game/camera/OrbitingCamera.h"

class LevelCompleteCamera : public OrbitingCamera {
    SKYSTILT_OBJECT(LevelCompleteCamera)
public:
    /// Degrees added to the pawn's yaw.
    float yawOffset = 0.0f;

    /// Runs the orbiting step, then aims the yaw (which takes effect on the next step).
    void FixedUpdateCamera() override;

    static void Reflect(engine::Reflector<LevelCompleteCamera>& r);
};
