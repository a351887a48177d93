/*
 * Plain data pairing each prefab with a copy count, plus one holder transform, read through
 * accessors that give null for a reference that is not set.
 */
#pragma once
// Authored templates of an ObjectPooler and the holder its copies live under.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

struct PoolerSettings {
    struct PrefabData {
        engine::Ref<engine::GameObject> prefab;
        // Applies to each template separately, unless the authored data gives another count.
        int numberToInstantiate = 20;

        engine::GameObject* Prefab() const { return prefab.Get(); }
        int NumberToInstantiate() const { return numberToInstantiate; }
        static void Reflect(engine::Reflector<PrefabData>& r);
    };

    std::vector<PrefabData> prefabData;
    engine::Ref<engine::Transform> pooledObjectHolder;

    engine::Transform* PooledObjectHolder() const { return pooledObjectHolder.Get(); }
    // Returns the list itself, not a copy, so the result is valid only while these settings exist.
    const std::vector<PrefabData>& GetPrefabData() const { return prefabData; }
    static void Reflect(engine::Reflector<PoolerSettings>& r);
};
