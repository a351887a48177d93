#pragma once
// Toolkit helpers shared by the UI widgets: the global input switch, the parent-canvas lookup and the
// projection of a world point onto a canvas.
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class Canvas;
class RectTransform;
class Transform;
}  // namespace engine

namespace Kelvaro::UI {

class UI {
public:
    /// While false, SimpleButtons ignore every pointer event.
    static inline bool interactive = true;
    static inline engine::Ref<engine::Canvas> mainCanvas;

    /// The first canvas under the root of the object's hierarchy (inactive ones included), or nullptr.
    static engine::Canvas* GetParentCanvas(const engine::Transform& transform);
    /// The anchored position that puts `rect` over `point` (world) inside `canvasRect`, as seen by the main
    /// camera; with `clampInView` the whole element stays inside the canvas. (0, 0) without a main camera.
    static engine::Vector2 WorldToCanvas(const engine::RectTransform& rect, const engine::Vector3& point,
                                         const engine::RectTransform& canvasRect, bool clampInView);
    static engine::Vector2 WorldToCanvas(const engine::RectTransform& rect, const engine::Transform& target,
                                         const engine::RectTransform& canvasRect, bool clampInView);
    /// The projection itself, for a point already in viewport coordinates (x and y 0..1 on screen).
    static engine::Vector2 ViewportToCanvas(engine::Vector2 viewport, engine::Vector2 rectSize,
                                            engine::Vector2 canvasSize, bool clampInView);
};

}  // namespace Kelvaro::UI
