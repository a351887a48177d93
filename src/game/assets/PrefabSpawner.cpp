/*
 * Copies a template into the scene, with each trigger, whether Awake, Start or a direct call,
 * ending in SpawnTransform. That method either puts the copy in the spawner's place and destroys
 * the spawner, or picks position, rotation and scale independently of each other. A null result
 * means that no template was set, the id was out of range or the copy could not be made.
 */
#include "game/assets/PrefabSpawner.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

// The spawn setting holds a single value, so at most one of Awake and Start makes a copy.
void PrefabSpawner::Awake() {
    if (spawn == SpawnType::OnCreation) Spawn();
}

void PrefabSpawner::Start() {
    if (spawn == SpawnType::BeforeFirstFrame) Spawn();
}

engine::Transform* PrefabSpawner::Spawn() {
    engine::Transform* original = prefab.Get();
    return original ? SpawnTransform(*original) : nullptr;
}

engine::Transform* PrefabSpawner::Spawn(int id) {
    // A list of three accepts ids 0 to 2, and an empty list rejects every id. An entry inside the
    // range may still be unset, which also gives null.
    if (id < 0 || id >= static_cast<int>(prefabList.size())) return nullptr;
    engine::Transform* original = prefabList[static_cast<std::size_t>(id)].Get();
    return original ? SpawnTransform(*original) : nullptr;
}

engine::Transform* PrefabSpawner::SpawnTransform(engine::Transform& original) {
    engine::Transform& own = GetTransform();
    // This path ignores spawnTransform, setSparent and the three placement choices; the copy takes
    // everything from the spawner's own transform.
    if (replace) {
        engine::GameObject* copy =
            engine::Instantiate(&original.GetGameObject(), nullptr, own.GetPosition(), own.GetRotation());
        if (!copy) return nullptr;
        // The copy is made without a parent at the spawner's world pose, then joins the spawner's
        // parent with that pose kept. Sharing the parent is what lets the spawner's local scale be
        // copied directly afterwards.
        copy->GetTransform().SetParent(own.GetParent(), true);
        copy->GetTransform().SetLocalScale(own.GetLocalScale());
        // Comes last because the spawner's transform is read up to here, and a failed copy has
        // already returned, leaving the spawner in place.
        engine::Destroy(&GetGameObject());
        return &copy->GetTransform();
    }
    engine::Transform& reference = spawnTransform ? *spawnTransform.Get() : own;
    // Position, rotation and scale each start at their identity value, so the Identity cases below
    // have nothing to assign.
    engine::Vector3 pos;
    switch (position) {
        case TransformType::Spawner:
            pos = reference.GetPosition();
            break;
        case TransformType::Original:
            pos = original.GetPosition();
            break;
        case TransformType::Identity:
            break;
    }
    engine::Quaternion rot = engine::Quaternion::Identity();
    switch (rotation) {
        case TransformType::Spawner:
            rot = reference.GetRotation();
            break;
        case TransformType::Original:
            rot = original.GetRotation();
            break;
        case TransformType::Identity:
            break;
    }
    engine::Vector3 size = engine::Vector3::One();
    switch (scale) {
        case TransformType::Spawner:
            size = reference.GetLossyScale();
            break;
        case TransformType::Original:
            size = original.GetLocalScale();
            break;
        case TransformType::Identity:
            break;
    }
    engine::GameObject* copy = engine::Instantiate(&original.GetGameObject(), nullptr, pos, rot);
    if (!copy) return nullptr;
    if (setSparent) copy->GetTransform().SetParent(&reference, true);
    // Set after parenting, since keeping the world pose under a new parent can change the local
    // scale. The chosen size is thus the copy's final local scale.
    copy->GetTransform().SetLocalScale(size);
    return &copy->GetTransform();
}

void PrefabSpawner::Reflect(engine::Reflector<PrefabSpawner>& r) {
    r.Base<engine::Component>();
    r.Field("spawn", &PrefabSpawner::spawn);
    r.Field("prefab", &PrefabSpawner::prefab);
    r.Field("prefabList", &PrefabSpawner::prefabList);
    r.Field("replace", &PrefabSpawner::replace);
    r.Field("spawnTransform", &PrefabSpawner::spawnTransform);
    r.Field("setSparent", &PrefabSpawner::setSparent);
    r.Field("position", &PrefabSpawner::position);
    r.Field("rotation", &PrefabSpawner::rotation);
    r.Field("scale", &PrefabSpawner::scale);
    // Authored events find this as Spawn, but it is bound to the wrapper, which takes no argument
    // and returns nothing, unlike the two Spawn overloads.
    r.Method("Spawn", &PrefabSpawner::SpawnPrefab);
}

SKYSTILT_REGISTER_TYPE(PrefabSpawner)
