/*
 * Routes the component's life-cycle and render hooks to one method, Turn, with rotateOn deciding
 * which hook acts. The before-render mode also needs a listener registration, made on enable and
 * removed on disable. Turn reads the main camera, sets the rotation, then fixes pitch and roll,
 * and last places the object by its offset.
 */
#include "game/util/Billboard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"

void Billboard::Awake() {
    if (rotateOn == RotationMethod::OnCreation) Turn();
}

void Billboard::Start() {
    if (rotateOn == RotationMethod::BeforeFirstFrame) Turn();
}

void Billboard::OnEnable() {
    if (rotateOn == RotationMethod::BeforeRender) engine::RenderCallbacks::Add(GetGameObject(), this);
    if (rotateOn == RotationMethod::WhenEnabled) Turn();
}

// Removal does not look at rotateOn, which is public and may have changed since OnEnable.
void Billboard::OnDisable() { engine::RenderCallbacks::Remove(GetGameObject(), this); }

// Turning every frame only changes the picture, so it is left out when nothing is drawn.
void Billboard::Update() {
    if (rotateOn == RotationMethod::EveryFrame && !engine::RenderModule::DrawsNoFrames()) Turn();
}

void Billboard::LateUpdate() {
    if (rotateOn == RotationMethod::LateFrame && !engine::RenderModule::DrawsNoFrames()) Turn();
}

// Whichever camera renders, the turn follows the main camera.
void Billboard::OnWillRenderObject(const engine::Camera&) {
    if (rotateOn == RotationMethod::BeforeRender) Turn();
}

void Billboard::Turn() {
    const engine::Camera* main = engine::Camera::Main();
    if (main == nullptr) return;
    const engine::Transform& cam = main->GetTransform();
    engine::Transform& t = GetTransform();
    if (rotationType == RotationType::CloneRotation) {
        t.SetRotation(cam.GetRotation());
    } else {
        // Points from the camera to the object, so the object's forward axis faces away from the
        // camera. When the two nearly coincide there is no usable direction, and the old rotation
        // stays.
        const engine::Vector3 look = t.GetPosition() - cam.GetPosition();
        if (look.SqrMagnitude() > 1e-10f) t.SetRotation(engine::Quaternion::LookRotation(look.Normalized()));
    }
    const engine::Vector3 e = t.GetEulerAngles();
    // Yaw is kept in both modes. With the default flags pitch is kept too, and roll becomes the
    // fixed value.
    t.SetEulerAngles({rotatePitch ? e.x : 0.0f, e.y, rotateRoll ? e.z : roll});
    const engine::Transform* parent = t.GetParent();
    // Must follow the rotation change, because the offset is turned by the new rotation. A zero
    // offset leaves the position alone instead of snapping the object to its parent.
    if (parent != nullptr && (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f))
        t.SetPosition(parent->GetPosition() + t.GetRotation() * offset);
}

void Billboard::Reflect(engine::Reflector<Billboard>& r) {
    r.Base<engine::Component>();
    r.Field("rotationType", &Billboard::rotationType);
    r.Field("rotateOn", &Billboard::rotateOn);
    r.Field("rotatePitch", &Billboard::rotatePitch);
    r.Field("rotateRoll", &Billboard::rotateRoll);
    r.Field("roll", &Billboard::roll);
    r.Field("offset", &Billboard::offset);
}

SKYSTILT_REGISTER_TYPE(Billboard)
