#pragma once
// A camera system built in code: the real camera, a shaker and the four views (static views unless a test
// puts orbiting ones in).
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraShaker.h"
#include "game/camera/CameraSystem.h"
#include "game/camera/StaticCamera.h"

namespace camera_test {

struct CameraRig {
    CameraSystem* system = nullptr;
    engine::Camera* real = nullptr;
    CameraShaker* shaker = nullptr;

    engine::Transform& RealTransform() const { return real->GetTransform(); }
};

inline StaticCamera* AddStaticView(const char* name, engine::Vector3 position, engine::Vector3 euler, float fov) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform().SetPositionAndRotation(position, engine::Quaternion::Euler(euler));
    auto* view = go->AddComponent<StaticCamera>();
    view->fieldOfView = fov;
    return view;
}

inline CameraRig BuildCameraRig() {
    CameraRig rig;
    engine::GameObject* root = engine::GameObject::Create("CameraSystem");
    rig.real = engine::GameObject::Create("Main Camera", root)->AddComponent<engine::Camera>();
    rig.shaker = engine::GameObject::Create("Shaker", root)->AddComponent<CameraShaker>();
    rig.system = root->AddComponent<CameraSystem>();
    rig.system->camera = rig.real;
    rig.system->shaker = rig.shaker;
    return rig;
}

}  // namespace camera_test
