#pragma once
// Keeps a line renderer drawn through a list of moving transforms (a missing one draws at the origin).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderCallbacks.h"

class DynamicLine : public engine::Component, public engine::WillRenderListener {
    SKYSTILT_OBJECT(DynamicLine)
public:
    engine::Ref<engine::LineRenderer> line;
    /// In drawing order.
    std::vector<engine::Ref<engine::Transform>> points;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnWillRenderObject(const engine::Camera& camera) override;

    void UpdatePoints();

    static void Reflect(engine::Reflector<DynamicLine>& r);

private:
    std::vector<engine::Vector3> positions;
};
