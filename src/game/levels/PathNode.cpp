/*
 * Reads a waypoint's world position from its transform and registers the authored finisher flag by
 * name.
 */
#include "game/levels/PathNode.h"

#include "engine/core/Transform.h"

engine::Vector3 PathNode::WorldPosition() const { return GetTransform().GetPosition(); }

void PathNode::Reflect(engine::Reflector<PathNode>& r) {
    r.Base<engine::Component>();
    r.Field("finisherNode", &PathNode::finisherNode);
}

SKYSTILT_REGISTER_TYPE(PathNode)
