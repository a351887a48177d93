#pragma once
// A waypoint of the level path. Patterns and finish blocks carry them; the level manager links them
// into one path at set-up, numbering them and storing the cumulative horizontal distance from the
// first node. Once linked, every node faces the next one.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

class PathNode : public engine::Component {
    SKYSTILT_OBJECT(PathNode)
public:
    /// Position of the node in the level path.
    int index = 0;
    /// Cumulative horizontal (x-z) distance from the first node of the level path, in world units.
    float position = 0.0f;
    engine::Ref<PathNode> previousNode;
    engine::Ref<PathNode> nextNode;
    /// Nodes of finish blocks: on the path but not part of the level length.
    bool finisherNode = false;

    engine::Vector3 WorldPosition() const;

    static void Reflect(engine::Reflector<PathNode>& r);
};
