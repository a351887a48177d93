#pragma once
// A view that keeps whatever pose its transform has.
#include "game/camera/VirtualCamera.h"

class StaticCamera : public VirtualCamera {
    SKYSTILT_OBJECT(StaticCamera)
public:
    void FixedUpdateCamera() override {}
    void ApplyTransforms() override {}

    static void Reflect(engine::Reflector<StaticCamera>& r);
};
