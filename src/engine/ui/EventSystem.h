#pragma once
// Routes the primary pointer to UI elements and answers whether it is over the UI. A raycast hits the
// topmost active, enabled Graphic with raycastTarget under a point whose canvas groups block raycasts
// (canvases by sortingOrder, later siblings over earlier ones, children over parents). Pointer events go
// to the nearest PointerHandler on the hit object or above it. Only the current event system routes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class Canvas;
class PointerHandler;

class EventSystem : public Component {
    SKYSTILT_OBJECT(EventSystem)
public:
    EventSystem();
    ~EventSystem() override;

    /// Pixels the pointer must travel from the press before the press counts as a drag.
    float dragThreshold = 10.0f;

    /// The most recently created enabled event system, or nullptr.
    static EventSystem* Current();

    /// Whether the pointer (the mouse position, which follows the first touch) is over a blocking UI element.
    bool IsPointerOverUI() const;
    /// Whether that finger is down and over a blocking UI element.
    bool IsPointerOverUI(int fingerId) const;
    /// The topmost blocking element under a screen point (pixels), or nullptr.
    GameObject* Raycast(Vector2 screen) const;
    /// Every blocking element under the point, topmost first.
    void RaycastAll(Vector2 screen, std::vector<GameObject*>& hits) const;

    GameObject* GetCurrentSelected() const { return selected.Get(); }
    void SetSelected(GameObject* go) { selected = go; }
    /// The object whose handler holds the current press, or nullptr.
    GameObject* GetPressed() const;

    void Update() override;
    /// One routing step for the primary pointer (Update calls it). Skipped while the pointer stays where it
    /// was with no press or release, so hover changes under a still pointer wait until it moves.
    void Process();

    static void Reflect(Reflector<EventSystem>& r);

private:
    Component* HandlerFor(GameObject* hit) const;
    static PointerHandler* AsHandler(Component* c);

    Ref<GameObject> selected;
    Ref<Component> pressed;
    Ref<Component> hovered;
    Vector2 pressPosition;
    Vector2 lastPosition;
    bool dragging = false;
    /// Whether Process has routed the pointer once (the first call always does).
    bool routed = false;
    mutable std::vector<Canvas*> canvasScratch;
    mutable std::vector<GameObject*> hitScratch;
};

}  // namespace engine
