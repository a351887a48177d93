/*
 * Converts between screen pixels and canvas units, and finds the root canvas by walking up the
 * transform parents. Scale and size are computed from Screen and the scaler on each call, so they
 * follow a resize without being told.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/InstanceRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {
using Registry = InstanceRegistry<Canvas>;

Canvas::Canvas() { Registry::Add(this); }

Canvas::~Canvas() { Registry::Remove(this); }

const std::vector<Canvas*>& Canvas::All() { return Registry::All(); }

float Canvas::ScaleFactor() const {
    const CanvasScaler* scaler = GetGameObject().GetComponent<CanvasScaler>();
    // A disabled scaler counts as none.
    if (!scaler || !scaler->IsEnabled()) return 1.0f;
    return scaler->ComputeScaleFactor(Screen::width, Screen::height);
}

// A 1080x1920 screen at scale 2 gives a canvas of 540x960 units.
Vector2 Canvas::CanvasSize() const {
    const float s = ScaleFactor();
    return {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}

// The walk starts at the parent, so this canvas's own enabled state has no effect, and disabled
// canvases above are skipped.
bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().GetParent(); t; t = t->GetParent())
        if (const Canvas* c = t->GetGameObject().GetComponent<Canvas>(); c && c->IsEnabled()) return false;
    return true;
}

// Starts at the object itself and keeps overwriting the result on the way up, so the topmost
// enabled canvas wins over nearer ones.
Canvas* Canvas::RootCanvasOf(const GameObject& go) {
    Canvas* found = nullptr;
    for (const Transform* t = &go.GetTransform(); t; t = t->GetParent())
        if (Canvas* c = t->GetGameObject().GetComponent<Canvas>(); c && c->IsEnabled()) found = c;
    return found;
}

Vector3 Canvas::WorldToCanvasPoint(const Camera& camera, const Vector3& world) const {
    const Vector3 screen = camera.WorldToScreenPoint(world);
    const float s = ScaleFactor();
    // Only x and y are pixels to be scaled; z is a distance and passes through unchanged.
    return {screen.x / s, screen.y / s, screen.z};
}

void Canvas::Reflect(Reflector<Canvas>& r) {
    r.Base<Component>();
    r.Field("renderMode", &Canvas::renderMode);
    r.Field("sortingOrder", &Canvas::sortingOrder);
    r.Field("worldCamera", &Canvas::worldCamera);
    r.Field("planeDistance", &Canvas::planeDistance);
}

SKYSTILT_REGISTER_TYPE(Canvas)

}  // namespace engine
