/*
 * Converts the rails under this object into a height curve and samples it. FindRails collects the
 * rail points, projects them in plan view onto the line between the two path nodes and stores
 * world height against progress from 0 to 1. GetHeightAt maps a path distance to the same
 * progress, so FindRails has to run again after rails or nodes move.
 */
#include "game/pawn/RailGroup.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "game/levels/PathNode.h"
#include "game/pawn/Rail.h"
#include "game/util/Curves.h"

namespace {

// Drops height: world x and z become the 2D x and y.
engine::Vector2 Horizontal(const engine::Vector3& v) { return {v.x, v.z}; }

}  // namespace

void RailGroup::FindRails() {
    rails.clear();
    for (Rail* rail : GetGameObject().GetComponentsInChildren<Rail>(true)) rails.emplace_back(rail);
    railNodes.clear();
    curve = engine::Curve();

    for (const engine::Ref<Rail>& rail : rails) railNodes.emplace_back(&rail->GetTransform());
    // Each rail adds only its start, so the end points of all rails but the last play no part in
    // the profile.
    if (!rails.empty()) {
        if (engine::Transform* end = rails.back()->endPoint.Get()) railNodes.emplace_back(end);
    }

    const PathNode* start = startNode.Get();
    const PathNode* end = endNode.Get();
    // By now the old curve has been cleared, so a group lacking a node keeps its collected rails
    // but has an empty curve.
    if (start == nullptr || end == nullptr) {
        engine::Log::Warning("Rail group '{0}' has no start or end node", GetGameObject().GetName());
        return;
    }
    const engine::Vector2 s = Horizontal(start->GetTransform().GetPosition());
    const engine::Vector2 e = Horizontal(end->GetTransform().GetPosition());
    engine::Vector2 u = e - s;
    const float span = u.Magnitude();
    // Nodes at the same horizontal spot would divide by zero; a zero direction puts all keys at
    // progress 0 instead.
    u = span > 0.0f ? u / span : engine::Vector2(0.0f, 0.0f);
    const float length = end->position - start->position;

    for (const engine::Ref<engine::Transform>& node : railNodes) {
        const engine::Transform* t = node.Get();
        if (t == nullptr) continue;
        const engine::Vector3 world = t->GetPosition();
        // With s at (0, 0), e at (20, 0) and a path length of 20, a rail point at (5, 2) projects
        // to (5, 0), giving d = 5 and a key at 0.25.
        const engine::Vector2 projected = s + u * engine::Vector2::Dot(Horizontal(world) - s, u);
        const float d = (projected - s).Magnitude();
        const float time = engine::Mathf::Clamp01(engine::Mathf::InverseLerp(0.0f, length, d));
        curve.AddKey(time, world.y);
    }
    Kelvaro::Math::Curves::MakeCurveTangentsLinear(curve);
}

float RailGroup::GetHeightAt(float position) const {
    const PathNode* start = startNode.Get();
    const PathNode* end = endNode.Get();
    if (start == nullptr || end == nullptr) return curve.Evaluate(0.0f);
    // For nodes at path distances 100 and 120, position 105 samples the curve at 0.25 and position
    // 90 is clamped to 0.
    return curve.Evaluate(engine::Mathf::Clamp01(engine::Mathf::InverseLerp(start->position, end->position, position)));
}

void RailGroup::Reflect(engine::Reflector<RailGroup>& r) {
    r.Base<engine::Component>();
    r.Field("startNode", &RailGroup::startNode);
    r.Field("endNode", &RailGroup::endNode);
    r.Field("curve", &RailGroup::curve);
    r.Field("rails", &RailGroup::rails);
    r.Field("railNodes", &RailGroup::railNodes);
}

SKYSTILT_REGISTER_TYPE(RailGroup)
