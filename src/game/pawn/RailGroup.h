#pragma once
// A grindable stretch of track between two path nodes. Its rails (the Rail components among its children, in
// hierarchy order) are projected onto the straight line between the nodes and turned into a piecewise-linear
// height profile over the path distance, which the runner's physics follows while grinding.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

class PathNode;
class Rail;

class RailGroup : public engine::Component {
    SKYSTILT_OBJECT(RailGroup)
public:
    engine::Ref<PathNode> startNode;
    engine::Ref<PathNode> endNode;
    /// Rail height over the normalised progress between the two nodes.
    engine::Curve curve;
    std::vector<engine::Ref<Rail>> rails;
    /// Each rail's transform, then the last rail's end point.
    std::vector<engine::Ref<engine::Transform>> railNodes;

    /// Rebuilds rails, railNodes and the height profile from the children and the two nodes' current
    /// positions (the node path distances must already be set).
    void FindRails();
    /// World height of the rail at a path distance; clamped to the profile's ends outside the group.
    float GetHeightAt(float position) const;

    static void Reflect(engine::Reflector<RailGroup>& r);
};
