#pragma once
// A view that stays where it was placed and turns to keep the player's pawn in the picture: after a fall or a
// death the runner is followed by the eye, not left to drop out of a frozen frame.
#include "engine/core/Vector3.h"
#include "game/camera/VirtualCamera.h"

class TrackingCamera : public VirtualCamera {
    SKYSTILT_OBJECT(TrackingCamera)
public:
    /// Added to the pawn's position to get the point looked at.
    engine::Vector3 targetOffset{0.0f, 1.0f, 0.0f};
    /// Per second: how fast the view turns towards the target.
    float turnSpeed = 4.0f;
    /// Degrees below the horizon the view may look at most (straight down makes the picture spin).
    float maxPitch = 70.0f;

    void FixedUpdateCamera() override;
    void ApplyTransforms() override {}

    static void Reflect(engine::Reflector<TrackingCamera>& r);
};
