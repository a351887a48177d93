#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

/// Device orientation and rotation; all zero (identity attitude) where there is no gyroscope.
struct Gyroscope {
    bool enabled = false;
    Quaternion attitude;
    Vector3 rotationRate;
    Vector3 rotationRateUnbiased;
    Vector3 gravity;
    Vector3 userAcceleration;
};

}  // namespace engine
