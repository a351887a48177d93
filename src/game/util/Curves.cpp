/*
 * Builds two-key curves from time 0 to 1 whose shape comes from the end tangents, and can rewrite
 * a curve's tangents from its keys. The shared unit curves at the end are made by the same
 * builders with height 1.
 */
#include "game/util/Curves.h"

#include <vector>

namespace Kelvaro::Math {

engine::Curve Curves::CreateStraightCurve(float height) {
    return engine::Curve({{0.0f, height, 0.0f, 0.0f}, {1.0f, height, 0.0f, 0.0f}});
}

engine::Curve Curves::CreateLinearCurve(float height) {
    return engine::Curve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, height, 1.0f, 1.0f}});
}

engine::Curve Curves::CreateSmoothCurve(float height) {
    // Zero slope at both ends gives a slow start and stop; half the height is reached at t = 0.5.
    return engine::Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, height, 0.0f, 0.0f}});
}

engine::Curve Curves::CreateEaseInCurve(float height) {
    return engine::Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, height, 1.0f, 1.0f}});
}

engine::Curve Curves::CreateEaseOutCurve(float height) {
    return engine::Curve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, height, 0.0f, 0.0f}});
}

void Curves::MakeCurveTangentsLinear(engine::Curve& curve) {
    std::vector<engine::Curve::Key>& keys = curve.MutableKeys();
    const std::size_t count = keys.size();
    // Slopes come from the untouched times and values, so updating in place is safe.
    for (std::size_t i = 0; i < count; ++i) {
        engine::Curve::Key& key = keys[i];
        // For keys (0, 0), (1, 2) and (3, 3) the middle key gets 2 in and 0.5 out. Neighbouring
        // keys need different times, as the gap is the divisor.
        key.inTangent = i == 0 ? 0.0f : (key.value - keys[i - 1].value) / (key.time - keys[i - 1].time);
        key.outTangent = i + 1 == count ? 0.0f : (keys[i + 1].value - key.value) / (keys[i + 1].time - key.time);
    }
}

// Built during static initialisation, so static initialisers in other source files cannot rely on
// them.
const engine::Curve Curves::straight = Curves::CreateStraightCurve(1.0f);
const engine::Curve Curves::linear = Curves::CreateLinearCurve(1.0f);
const engine::Curve Curves::smooth = Curves::CreateSmoothCurve(1.0f);
const engine::Curve Curves::easeIn = Curves::CreateEaseInCurve(1.0f);
const engine::Curve Curves::easeOut = Curves::CreateEaseOutCurve(1.0f);

}  // namespace Kelvaro::Math
