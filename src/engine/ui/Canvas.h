#pragma once
// Root of a UI hierarchy, drawn over the cameras. Its space is canvas units: the screen in pixels divided
// by the scale factor of a CanvasScaler on the same object (1 without one), origin at the lower left.
// Root canvases draw in order of sortingOrder (then creation); a canvas inside another canvas is part of
// its parent's drawing. Every render mode is drawn as a screen overlay; worldCamera and planeDistance are
// kept for the content that sets them.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Camera.h"

namespace engine {

class Canvas final : public Component {
    SKYSTILT_OBJECT(Canvas)
public:
    enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;

    /// Pixels per canvas unit at the current screen size.
    float ScaleFactor() const;
    /// The canvas size in canvas units.
    Vector2 CanvasSize() const;
    /// No enabled canvas above it in the hierarchy.
    bool IsRootCanvas() const;
    Vector2 ScreenToCanvasPoint(Vector2 screen) const { return screen / ScaleFactor(); }
    Vector2 CanvasToScreenPoint(Vector2 canvas) const { return canvas * ScaleFactor(); }
    /// Projects a world point with `camera` into canvas units (for labels that follow objects); z of the
    /// result is the distance in front of the camera (negative behind it).
    Vector3 WorldToCanvasPoint(const Camera& camera, const Vector3& world) const;

    /// The root canvas an object is drawn by, or nullptr.
    static Canvas* RootCanvasOf(const GameObject& go);
    /// Every live canvas, in creation order.
    static const std::vector<Canvas*>& All();

    static void Reflect(Reflector<Canvas>& r);
};

}  // namespace engine
