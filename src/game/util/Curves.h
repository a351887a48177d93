#pragma once
// Shared unit animation curves on [0, 1] and curve tools.
#include "engine/core/Curve.h"

namespace Kelvaro::Math {

class Curves {
public:
    /// Constant height.
    static engine::Curve CreateStraightCurve(float height);
    /// height * t.
    static engine::Curve CreateLinearCurve(float height);
    /// height * (3t² − 2t³).
    static engine::Curve CreateSmoothCurve(float height);
    /// height * (2t² − t³).
    static engine::Curve CreateEaseInCurve(float height);
    /// height * (t + t² − t³).
    static engine::Curve CreateEaseOutCurve(float height);
    /// Sets every key's tangents to the slopes of its neighbouring segments, so that each segment
    /// becomes a straight line (flat outside the first and last key).
    static void MakeCurveTangentsLinear(engine::Curve& curve);

    static const engine::Curve straight;
    static const engine::Curve linear;
    static const engine::Curve smooth;
    static const engine::Curve easeIn;
    static const engine::Curve easeOut;
};

}  // namespace Kelvaro::Math
