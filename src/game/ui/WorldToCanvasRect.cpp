/*
 * Positions the element on its own object by projecting a world point through the main camera.
 * Refresh settles the canvas size first, then the target point, and leaves the projection onto the
 * canvas to UI::ViewportToCanvas. When the element, the canvas or the camera is missing it returns
 * early and the element keeps its last position.
 */
#include "game/ui/WorldToCanvasRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UI.h"

void WorldToCanvasRect::Refresh() {
    rect = GetGameObject().GetComponent<engine::RectTransform>();
    engine::RectTransform* own = rect.Get();
    if (own == nullptr) return;
    engine::Vector2 canvasSize;
    if (!canvasRect) {
        // A root canvas has no rectangle of its own: its size is the screen's in canvas units.
        const engine::Canvas* canvas = Kelvaro::UI::UI::GetParentCanvas(GetTransform());
        if (canvas == nullptr) return;
        // Remembered for later calls. If the canvas object has no RectTransform the reference
        // stays empty, and the lookup and CanvasSize are repeated at each refresh.
        canvasRect = canvas->GetGameObject().GetComponent<engine::RectTransform>();
        if (!canvasRect) canvasSize = canvas->CanvasSize();
    }
    if (const engine::RectTransform* c = canvasRect.Get()) canvasSize = c->GetRect().Size();
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) return;
    // The target's position is copied into vectorTarget, so if the target goes away the element
    // stays over its last known point.
    if (followType == FollowType::Transform && transformTarget)
        vectorTarget = transformTarget->GetTransform().GetPosition();
    const engine::Vector3 v = camera->WorldToViewportPoint(vectorTarget);
    own->anchoredPosition = Kelvaro::UI::UI::ViewportToCanvas({v.x, v.y}, own->GetRect().Size(), canvasSize, clamp);
}

void WorldToCanvasRect::Reflect(engine::Reflector<WorldToCanvasRect>& r) {
    r.Base<engine::Component>();
    r.Field("followType", &WorldToCanvasRect::followType);
    r.Field("canvasRect", &WorldToCanvasRect::canvasRect);
    r.Field("transformTarget", &WorldToCanvasRect::transformTarget);
    r.Field("vectorTarget", &WorldToCanvasRect::vectorTarget);
    r.Field("clamp", &WorldToCanvasRect::clamp);
    r.Method("Refresh", &WorldToCanvasRect::Refresh);
}

SKYSTILT_REGISTER_TYPE(WorldToCanvasRect)
