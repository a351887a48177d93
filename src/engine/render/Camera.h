#pragma once
// A camera renders the scene from its transform (looking down its forward axis, +Z) into a normalised
// viewport of the screen. Cameras render in order of depth, lowest first; each clears as its clear
// flags say. Screen points are in pixels, origin at the lower left; z of a screen point is the
// distance in front of the camera in world units.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"
#include "engine/render/Rect.h"

namespace engine {

class Camera : public Component {
    SKYSTILT_OBJECT(Camera)
public:
    enum class ClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

    /// A half-line from an origin along a unit direction.
    struct Ray {
        Vector3 origin;
        Vector3 direction{0, 0, 1};
        Vector3 GetPoint(float distance) const { return origin + direction * distance; }
    };

    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    ClearFlags clearFlags = ClearFlags::SolidColor;
    float depth = 0.0f;
    /// Bit per layer; a renderer is drawn when its object's layer bit is set.
    int cullingMask = -1;
    /// Viewport in screen fractions.
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    bool orthographic = false;
    /// Half the viewport height in world units, for orthographic cameras.
    float orthographicSize = 5.0f;

    /// The first active, enabled camera tagged "MainCamera" (creation order), or nullptr.
    static Camera* Main();
    /// Every live camera, in creation order (disabled ones included).
    static const std::vector<Camera*>& All();

    /// The viewport in pixels of the current screen size.
    Rect PixelRect() const;
    float Aspect() const;
    /// World to view space: the camera at the origin looking down -Z (OpenGL convention).
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// Viewport point: x and y in [0, 1] across the viewport, z the distance in front.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// Screen point (x, y pixels, z distance in front) to world.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    static void Reflect(Reflector<Camera>& r);

private:
    Vector3 ViewportToWorld(float vx, float vy, float distance) const;
};

}  // namespace engine
