#pragma once
// One ready-made stretch of track: the root component of a pattern template. The next pattern attaches
// at `endPoint`; `pathNodes` are the runner's waypoints (a start node at the pattern's own position is put
// in front of them on creation); void points are planes below which the runner has fallen while this is
// the current pattern; props are dressed by the environment.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "game/levels/PathNode.h"

class Environment;
class Prop;
class RailGroup;

class Pattern : public engine::Component {
    SKYSTILT_OBJECT(Pattern)
public:
    engine::Ref<engine::Transform> endPoint;
    /// Optional: where the runner is placed when this is the level's first pattern.
    engine::Ref<engine::Transform> spawnPoint;
    /// Optional: switched on when the runner completes the pattern.
    engine::Ref<engine::GameObject> completedParticles;
    /// Void planes (position and up direction).
    std::vector<engine::Ref<engine::Transform>> voidPoints;
    /// Path nodes in running order; the start node is inserted in front on creation.
    std::vector<engine::Ref<PathNode>> pathNodes;
    std::vector<engine::Ref<RailGroup>> railGroups;
    std::vector<engine::Ref<Prop>> props;
    /// Authoring note: what the pattern teaches or tests.
    std::string intent;

    void Awake() override;

    /// Whether the level runtime has the pattern switched on.
    bool IsActive() const { return isActive; }
    /// Switches the pattern's object and records the state (the level runtime's activation window).
    void SetPatternActive(bool active);
    bool HasVoidPoints() const { return hasVoidPoints; }
    int VoidPointCount() const { return voidPointCount; }

    /// Creates "StartNode" at the pattern's position under endPoint's parent and puts it first in pathNodes.
    void AddStartPathNode();
    /// The runner completed the pattern: its completion particles show.
    void PatternCompleted();
    /// The runner entered the pattern before this one. A hook; does nothing here.
    virtual void PreviousPatternStarted();
    /// Dresses every prop with the environment's skins (nullptr: the current environment).
    void SetPropSkins(Environment* environment);
    /// Builds the height profile of every rail group.
    void SetupRails();
    /// spawnPoint's world position, or 5 units ahead of the pattern's origin.
    engine::Vector3 GetSpawnPoint() const;

    static void Reflect(engine::Reflector<Pattern>& r);

private:
    bool isActive = true;
    bool hasVoidPoints = false;
    int voidPointCount = 0;
    bool startNodeAdded = false;
};
