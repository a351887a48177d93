#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/InstanceRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"

namespace engine {
using Registry = InstanceRegistry<Camera>;

Camera::Camera() { Registry::Add(this); }

Camera::~Camera() { Registry::Remove(this); }

const std::vector<Camera*>& Camera::All() { return Registry::All(); }

Camera* Camera::Main() {
    for (Camera* c : Registry::All())
        if (c->IsAlive() && c->IsActiveAndEnabled() && c->GetGameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

Rect Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

float Camera::Aspect() const {
    Rect p = PixelRect();
    return p.height > 0.0f ? p.width / p.height : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    Matrix4x4 camToWorld = Matrix4x4::TRS(t.GetPosition(), t.GetRotation(), Vector3::One());
    Matrix4x4 flip;
    flip.At(2, 2) = -1.0f;
    return flip * camToWorld.Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = h * Aspect();
        return Matrix4x4::Orthographic(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 1e-2f, 179.0f), Aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector4 clip = ProjectionMatrix() * Vector4(view, 1.0f);
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const Rect p = PixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ViewportToWorld(float vx, float vy, float distance) const {
    const Transform& t = GetTransform();
    const float nx = vx * 2.0f - 1.0f, ny = vy * 2.0f - 1.0f;
    Vector3 local;
    if (orthographic) {
        local = {nx * orthographicSize * Aspect(), ny * orthographicSize, distance};
    } else {
        const float tanHalf = std::tan(Mathf::Clamp(fieldOfView, 1e-2f, 179.0f) * Mathf::DEG2RAD * 0.5f);
        local = {nx * tanHalf * Aspect() * distance, ny * tanHalf * distance, distance};
    }
    return t.GetPosition() + t.GetRotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Rect p = PixelRect();
    const float vx = p.width > 0 ? (screen.x - p.x) / p.width : 0.5f;
    const float vy = p.height > 0 ? (screen.y - p.y) / p.height : 0.5f;
    return ViewportToWorld(vx, vy, screen.z);
}

Camera::Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 nearPoint = ViewportToWorld(viewport.x, viewport.y, nearClipPlane);
    const Vector3 farPoint = ViewportToWorld(viewport.x, viewport.y, nearClipPlane + 1.0f);
    Ray r;
    r.origin = nearPoint;
    r.direction = (farPoint - nearPoint).Normalized();
    return r;
}

Camera::Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    const Rect p = PixelRect();
    const float vx = p.width > 0 ? (screen.x - p.x) / p.width : 0.5f;
    const float vy = p.height > 0 ? (screen.y - p.y) / p.height : 0.5f;
    return ViewportPointToRay({vx, vy, 0.0f});
}

void Camera::Reflect(Reflector<Camera>& r) {
    r.Base<Component>();
    r.Field("fieldOfView", &Camera::fieldOfView);
    r.Field("nearClipPlane", &Camera::nearClipPlane);
    r.Field("farClipPlane", &Camera::farClipPlane);
    r.Field("backgroundColor", &Camera::backgroundColor);
    r.Field("clearFlags", &Camera::clearFlags);
    r.Field("depth", &Camera::depth);
    r.Field("cullingMask", &Camera::cullingMask);
    r.Field("rect", &Camera::rect);
    r.Field("orthographic", &Camera::orthographic);
    r.Field("orthographicSize", &Camera::orthographicSize);
}

SKYSTILT_REGISTER_TYPE(Camera)

}  // namespace engine
