/*
 * Finds the canvas of a hierarchy and turns world points into anchored positions on a canvas. Both
 * WorldToCanvas overloads lead to ViewportToCanvas, which is plain arithmetic on sizes and needs
 * no camera or scene, so a caller that has already projected its point can use it directly.
 * Nothing is stored between calls.
 */
#include "game/ui/UI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Kelvaro::UI {

engine::Canvas* UI::GetParentCanvas(const engine::Transform& transform) {
    const engine::Transform* root = &transform;
    while (root->GetParent() != nullptr) root = root->GetParent();
    return root->GetGameObject().GetComponentInChildren<engine::Canvas>(true);
}

engine::Vector2 UI::ViewportToCanvas(engine::Vector2 viewport, engine::Vector2 rectSize, engine::Vector2 canvasSize,
                                     bool clampInView) {
    const engine::Vector2 half = rectSize * 0.5f;
    const float w = canvasSize.x, h = canvasSize.y;
    // The result is measured from the canvas centre: on a width of 800, viewport x 0.75 gives 600
    // - 400 = 200, and 0.5 gives 0.
    engine::Vector2 p{viewport.x * w - w / 2.0f, viewport.y * h - h / 2.0f};
    if (clampInView) {
        // Half the element stays free at each edge, which presumes a centred pivot: 100 wide on
        // 800 keeps x within [-350, 350].
        p.x = engine::Mathf::Clamp(p.x, half.x - w / 2, w / 2 - half.x);
        p.y = engine::Mathf::Clamp(p.y, half.y - h / 2, h / 2 - half.y);
    }
    return p;
}

engine::Vector2 UI::WorldToCanvas(const engine::RectTransform& rect, const engine::Vector3& point,
                                  const engine::RectTransform& canvasRect, bool clampInView) {
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) return {};
    const engine::Vector3 v = camera->WorldToViewportPoint(point);
    const engine::Rect r = rect.GetRect(), c = canvasRect.GetRect();
    return ViewportToCanvas({v.x, v.y}, {r.width, r.height}, {c.width, c.height}, clampInView);
}

engine::Vector2 UI::WorldToCanvas(const engine::RectTransform& rect, const engine::Transform& target,
                                  const engine::RectTransform& canvasRect, bool clampInView) {
    return WorldToCanvas(rect, target.GetPosition(), canvasRect, clampInView);
}

}  // namespace Kelvaro::UI
