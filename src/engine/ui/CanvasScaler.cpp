/*
 * Works out how many pixels one canvas unit covers, and answers 1 when the sizes or the factor it
 * depends on are not positive.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(int width, int height) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    if (width <= 0 || height <= 0 || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const float logW = std::log2(static_cast<float>(width) / referenceResolution.x);
    const float logH = std::log2(static_cast<float>(height) / referenceResolution.y);
    // Blending logarithms yields a geometric mean: a 2160 x 1920 screen against 1080 x 1920 has
    // ratios 2 and 1, so a match of 0.5 gives 2^0.5, about 1.41.
    return std::exp2(Mathf::LerpUnclamped(logW, logH, Mathf::Clamp01(matchWidthOrHeight)));
}

void CanvasScaler::Reflect(Reflector<CanvasScaler>& r) {
    r.Base<Component>();
    r.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    r.Field("referenceResolution", &CanvasScaler::referenceResolution);
    r.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    r.Field("scaleFactor", &CanvasScaler::scaleFactor);
}

SKYSTILT_REGISTER_TYPE(CanvasScaler)

}  // namespace engine
