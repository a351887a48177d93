#pragma once
// Scales the canvas on the same object. ScaleWithScreenSize fits the reference resolution (portrait
// 1080 x 1920) to the screen, matching width (0) or height (1) or a log-space blend between them;
// ConstantPixelSize uses scaleFactor as given.
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine {

class CanvasScaler final : public Component {
    SKYSTILT_OBJECT(CanvasScaler)
public:
    enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;

    /// Pixels per canvas unit for a screen of `width` x `height` pixels.
    float ComputeScaleFactor(int width, int height) const;

    static void Reflect(Reflector<CanvasScaler>& r);
};

}  // namespace engine
