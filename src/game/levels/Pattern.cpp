/*
 * Prepares a pattern when it awakes and gives the level runtime its switches. Awake puts a start
 * node before the authored waypoints and caches the void point count, so later changes to
 * voidPoints do not reach HasVoidPoints or VoidPointCount. Skins and rails are left to separate
 * calls.
 */
#include "game/levels/Pattern.h"

#include "engine/core/Log.h"
#include "game/levels/Environment.h"
#include "game/levels/Prop.h"
#include "game/pawn/RailGroup.h"

void Pattern::Awake() {
    AddStartPathNode();
    voidPointCount = static_cast<int>(voidPoints.size());
    hasVoidPoints = voidPointCount > 0;
    if (engine::GameObject* particles = completedParticles.Get()) particles->SetActive(false);
}

void Pattern::SetPatternActive(bool active) {
    isActive = active;
    GetGameObject().SetActive(active);
}

void Pattern::AddStartPathNode() {
    // A repeated call stops here, so the pattern gets one start node.
    if (startNodeAdded) return;
    startNodeAdded = true;
    engine::Transform* parent = endPoint ? endPoint->GetParent() : nullptr;
    engine::GameObject* node =
        engine::GameObject::Create("StartNode", parent ? &parent->GetGameObject() : &GetGameObject());
    // Set in world space after parenting, so the node lands on the pattern's origin even when
    // endPoint's parent is offset from it.
    node->GetTransform().SetPosition(GetTransform().GetPosition());
    node->GetTransform().SetRotation(GetTransform().GetRotation());
    // Goes to the front because pathNodes is in running order: authored nodes A, B become
    // StartNode, A, B.
    pathNodes.insert(pathNodes.begin(), engine::Ref<PathNode>(node->AddComponent<PathNode>()));
}

void Pattern::PatternCompleted() {
    if (engine::GameObject* particles = completedParticles.Get()) particles->SetActive(true);
}

void Pattern::PreviousPatternStarted() {}

void Pattern::SetPropSkins(Environment* environment) {
    for (const engine::Ref<Prop>& ref : props) {
        Prop* prop = ref.Get();
        if (prop == nullptr) continue;
        prop->SetSkin(environment);
    }
}

void Pattern::SetupRails() {
    for (const engine::Ref<RailGroup>& ref : railGroups)
        if (RailGroup* group = ref.Get()) group->FindRails();
}

engine::Vector3 Pattern::GetSpawnPoint() const {
    if (const engine::Transform* spawn = spawnPoint.Get()) return spawn->GetPosition();
    // For a pattern at (0, 0, 10) whose forward is +z, this gives (0, 0, 15).
    return GetTransform().GetPosition() + GetTransform().Forward() * 5.0f;
}

void Pattern::Reflect(engine::Reflector<Pattern>& r) {
    r.Base<engine::Component>();
    r.Field("endPoint", &Pattern::endPoint);
    r.Field("spawnPoint", &Pattern::spawnPoint);
    r.Field("completedParticles", &Pattern::completedParticles);
    r.Field("voidPoints", &Pattern::voidPoints);
    r.Field("pathNodes", &Pattern::pathNodes);
    r.Field("railGroups", &Pattern::railGroups);
    r.Field("props", &Pattern::props);
    r.Field("intent", &Pattern::intent);
    r.Method("PatternCompleted", &Pattern::PatternCompleted);
}

SKYSTILT_REGISTER_TYPE(Pattern)
