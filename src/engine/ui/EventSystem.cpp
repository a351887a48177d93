/*
 * Turns the polled mouse state into hover, press, drag and click calls on UI components. When the
 * pointer moved or its button changed, the current event system hit-tests the position, climbs
 * from the hit object to a handler, and sends exit, enter, down, drag, up and click in that order,
 * as they apply. A press stays with the handler that received it until release, wherever the
 * pointer goes.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/InstanceRegistry.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRenderer.h"

namespace engine {
using Registry = InstanceRegistry<EventSystem>;

EventSystem::EventSystem() { Registry::Add(this); }

EventSystem::~EventSystem() { Registry::Remove(this); }

EventSystem* EventSystem::Current() {
    const auto& r = Registry::All();
    // Systems register on construction, enabled or not, so their state is checked here; searching
    // backwards makes the newest usable one win.
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if ((*it)->IsAlive() && (*it)->IsActiveAndEnabled()) return *it;
    return nullptr;
}

void EventSystem::RaycastAll(Vector2 screen, std::vector<GameObject*>& hits) const {
    hits.clear();
    UiRenderer::SortedRootCanvases(canvasScratch);
    std::vector<GameObject*>& inCanvas = hitScratch;
    // Canvases, and below the objects within each, are taken in reverse: the walk reports a parent
    // before its children, while hits must start with the topmost.
    for (auto it = canvasScratch.rbegin(); it != canvasScratch.rend(); ++it) {
        inCanvas.clear();
        CanvasWalker::Walk(**it, [&](const CanvasWalker::Node& n) {
            // The point test first: it is cheaper than looking for a graphic, and most objects miss.
            if (!n.blocksRaycasts || !n.local.Contains(n.toScreen.Inverse().Apply(screen))) return;
            for (const auto& c : n.object->Components()) {
                const auto* g = dynamic_cast<const Graphic*>(c.get());
                if (!g || !g->IsAlive() || !g->IsEnabled() || !g->raycastTarget) continue;
                inCanvas.push_back(n.object);
                // One entry per object, even when it holds several graphics.
                break;
            }
        });
        // Drawn later means on top.
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
    }
}

GameObject* EventSystem::Raycast(Vector2 screen) const {
    std::vector<GameObject*> hits;
    RaycastAll(screen, hits);
    return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::IsPointerOverUI() const {
    return Raycast({Input::mousePosition.x, Input::mousePosition.y}) != nullptr;
}

bool EventSystem::IsPointerOverUI(int fingerId) const {
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.fingerId == fingerId) return Raycast(t.position) != nullptr;
    }
    return false;
}

PointerHandler* EventSystem::AsHandler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

// A disabled handler is passed over, so its events go to the next one on the same object or an
// ancestor; a null hit skips the loop and gives nullptr.
Component* EventSystem::HandlerFor(GameObject* hit) const {
    for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->GetParent())
        for (const auto& c : t->GetGameObject().Components())
            if (c && c->IsAlive() && c->IsEnabled() && AsHandler(c.get())) return c.get();
    return nullptr;
}

GameObject* EventSystem::GetPressed() const {
    const Component* c = pressed.Get();
    return c ? &c->GetGameObject() : nullptr;
}

void EventSystem::Update() {
    if (Current() == this) Process();
}

void EventSystem::Process() {
    const Vector2 pos{Input::mousePosition.x, Input::mousePosition.y};
    // A still pointer with no press or release has nothing to route: no hit test then.
    if (routed && pos == lastPosition && !Input::GetMouseButtonDown(0) && !Input::GetMouseButtonUp(0)) return;
    routed = true;
    GameObject* hit = Raycast(pos);
    Component* target = HandlerFor(hit);
    PointerEvent e;
    e.position = pos;
    e.delta = pos - lastPosition;
    e.current = hit;
    lastPosition = pos;
    // Handlers may deactivate or destroy anything: every handle is looked up again after a call.
    if (target != hovered.Get()) {
        if (PointerHandler* h = AsHandler(hovered.Get())) h->OnPointerExit(e);
        hovered = target;
        if (PointerHandler* h = AsHandler(hovered.Get())) h->OnPointerEnter(e);
    }
    // Press and release are separate tests, so a tap that begins and ends within one frame gets
    // both calls in this step.
    if (Input::GetMouseButtonDown(0)) {
        pressed = target;
        pressPosition = pos;
        dragging = false;
        selected = target ? &target->GetGameObject() : nullptr;
        e.pressPosition = pos;
        e.pressed = GetPressed();
        if (PointerHandler* h = AsHandler(pressed.Get())) h->OnPointerDown(e);
    }
    e.pressPosition = pressPosition;
    e.pressed = GetPressed();
    // The press frame is left out, so motion that led up to the press is no drag. With a threshold
    // of 10, moving 6 pixels away sends OnDrag with dragging false, 11 sets it, and coming back
    // does not clear it.
    if (Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0) && pressed && e.delta != Vector2{}) {
        if (!dragging && Vector2::Distance(pos, pressPosition) > dragThreshold) dragging = true;
        e.dragging = dragging;
        if (PointerHandler* h = AsHandler(pressed.Get())) h->OnDrag(e);
    }
    if (Input::GetMouseButtonUp(0) && pressed) {
        Component* was = pressed.Get();
        e.dragging = dragging;
        if (PointerHandler* h = AsHandler(was)) h->OnPointerUp(e);
        // The hit test is repeated because OnPointerUp may have moved, disabled or destroyed
        // things. A drag does not cancel the click; the handler can read e.dragging.
        if (was && was == HandlerFor(Raycast(pos)) && was == pressed.Get())
            if (PointerHandler* h = AsHandler(was)) h->OnPointerClick(e);
        pressed = nullptr;
        dragging = false;
    }
}

void EventSystem::Reflect(Reflector<EventSystem>& r) {
    r.Base<Component>();
    r.Field("dragThreshold", &EventSystem::dragThreshold);
}

SKYSTILT_REGISTER_TYPE(EventSystem)

}  // namespace engine
