/*
 * Registers for the render callback while enabled and, before each render, copies the transforms'
 * positions into the line renderer. The callback matches the renderer's point count to the list,
 * then UpdatePoints fills it.
 */
#include "game/util/DynamicLine.h"

#include "engine/core/GameObject.h"

void DynamicLine::Awake() {
    if (!line) line = GetComponent<engine::LineRenderer>();
}

void DynamicLine::OnEnable() { engine::RenderCallbacks::Add(GetGameObject(), this); }

void DynamicLine::OnDisable() { engine::RenderCallbacks::Remove(GetGameObject(), this); }

void DynamicLine::OnWillRenderObject(const engine::Camera&) {
    engine::LineRenderer* l = line.Get();
    // With fewer than two points the renderer keeps whatever it last had.
    if (l == nullptr || points.size() < 2) return;
    // Needed first, because UpdatePoints returns without writing when the counts differ.
    if (l->GetPositionCount() != static_cast<int>(points.size())) l->SetPositionCount(static_cast<int>(points.size()));
    UpdatePoints();
}

void DynamicLine::UpdatePoints() {
    engine::LineRenderer* l = line.Get();
    if (l == nullptr || l->GetPositionCount() != static_cast<int>(points.size())) return;
    // The buffer is a member, so its storage is reused between renders.
    positions.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const engine::Transform* t = points[i].Get();
        positions[i] = t ? t->GetPosition() : engine::Vector3::Zero();
    }
    l->SetPositions(positions);
}

void DynamicLine::Reflect(engine::Reflector<DynamicLine>& r) {
    r.Base<engine::Component>();
    r.Field("line", &DynamicLine::line);
    r.Field("points", &DynamicLine::points);
}

SKYSTILT_REGISTER_TYPE(DynamicLine)
