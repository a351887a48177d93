#pragma once
// Geometry helpers and the compact number format of the counters.
#include <cstdint>
#include <string>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

class MathExt {
public:
    enum class RoundingType : int32_t { Default = 0, Up = 1, Down = 2 };

    /// Limits the rotation about each axis to ±bounds (degrees); the result is not normalised.
    static engine::Quaternion ClampRotation(const engine::Quaternion& q, const engine::Vector3& bounds);
    /// The point of the infinite line nearest to position, reduced to its x and y.
    static engine::Vector2 NearestInfiniteLinePoint(const engine::Vector3& linePosition,
                                                    const engine::Vector3& lineDirection,
                                                    const engine::Vector3& position);
    /// Short text of a number with a thousands suffix: 999, 1.5K, 123K, 2.5M, ...
    static std::string GetNumberWithSuffix(double num, int maxPrecision = 1, bool useSpace = false, int suffixSize = -1,
                                           bool smallSuffix = false, RoundingType rounding = RoundingType::Default);
};
