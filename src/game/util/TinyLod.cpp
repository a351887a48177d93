/*
 * Selects a mesh by distance whenever its object is about to be rendered. OnEnable finds a
 * renderer if none was set and subscribes to the render callbacks; OnDisable unsubscribes. In
 * between, OnWillRenderObject measures the distance to the camera, asks MeshAt for a mesh and sets
 * it on the renderer.
 */
#include "game/util/TinyLod.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void TinyLod::OnEnable() {
    if (!filter) {
        filter = GetComponent<engine::MeshRenderer>();
        // Without configured meshes, the renderer's current mesh becomes the only level. This
        // happens only when filter was unset.
        if (engine::MeshRenderer* f = filter.Get(); f && meshes.empty()) meshes = {f->GetMesh()};
    }
    engine::RenderCallbacks::Add(GetGameObject(), this);
}

void TinyLod::OnDisable() { engine::RenderCallbacks::Remove(GetGameObject(), this); }

engine::Mesh* TinyLod::MeshAt(float distance, bool& keep) const {
    keep = false;
    if (distance < visibilityDistance * distanceMultiplier) {
        const int count = static_cast<int>(meshes.size());
        const float t = std::clamp(distance / (maxDistance * distanceMultiplier), 0.0f, 1.0f);
        // With four meshes, a multiplier of 1 and a maxDistance of 400, distance 250 gives t =
        // 0.625 and index 2. From 400 on t is 1, which gives 4, and the clamp brings it back to 3.
        const int index = std::clamp(static_cast<int>(std::floor(t * static_cast<float>(count))), 0, count - 1);
        return meshes[static_cast<std::size_t>(index)].Get();
    }
    // A null result alone could mean hide or leave alone; keep tells the caller which.
    keep = !hideInDistance;
    return nullptr;
}

void TinyLod::OnWillRenderObject(const engine::Camera& camera) {
    engine::MeshRenderer* holder = filter.Get();
    // The empty check also protects MeshAt, whose index clamp needs at least one mesh.
    if (meshes.empty() || engine::Camera::Main() == nullptr || holder == nullptr) return;
    const float d = engine::Vector3::Distance(GetTransform().GetPosition(), camera.GetTransform().GetPosition());
    bool keep = false;
    engine::Mesh* mesh = MeshAt(d, keep);
    if (!keep) holder->SetMesh(mesh);
}

void TinyLod::Reflect(engine::Reflector<TinyLod>& r) {
    r.Base<engine::Component>();
    r.Field("meshes", &TinyLod::meshes);
    r.Field("distanceMultiplier", &TinyLod::distanceMultiplier);
    r.Field("hideInDistance", &TinyLod::hideInDistance);
    r.Field("filter", &TinyLod::filter);
}

SKYSTILT_REGISTER_TYPE(TinyLod)
