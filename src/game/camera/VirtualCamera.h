#pragma once
// A view the camera system can follow: computes a pose (its own transform) and a field of view every fixed
// step without rendering anything.
#include "engine/core/Component.h"

class VirtualCamera : public engine::Component {
    SKYSTILT_OBJECT(VirtualCamera)
public:
    /// Authored marker; no behaviour reads it.
    bool isCurrentCamera = false;
    /// Degrees.
    float fieldOfView = 60.0f;

    /// Called when the view becomes current.
    virtual void Activate() {}
    /// One fixed step of the view while it is current.
    virtual void FixedUpdateCamera() = 0;
    /// Writes the computed pose to the transform.
    virtual void ApplyTransforms() = 0;

    engine::Vector3 Position() const;
    engine::Quaternion Rotation() const;

    static void Reflect(engine::Reflector<VirtualCamera>& r);
};
