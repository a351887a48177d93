#pragma once
// Places a copy of a template: by itself on creation or before the first frame, or when asked.
// Position, rotation and scale each come from the spawner (or its reference transform), the
// template, or identity. With `replace` the copy takes the spawner's place and the spawner goes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

class PrefabSpawner : public engine::Component {
    SKYSTILT_OBJECT(PrefabSpawner)
public:
    enum class SpawnType : int { OnCreation = 0, BeforeFirstFrame = 1, Manually = 2 };
    enum class TransformType : int { Spawner = 0, Original = 1, Identity = 2 };

    SpawnType spawn = SpawnType::Manually;
    engine::Ref<engine::Transform> prefab;
    std::vector<engine::Ref<engine::Transform>> prefabList;
    bool replace = false;
    /// Reference for placement and parent; this transform when not set.
    engine::Ref<engine::Transform> spawnTransform;
    /// Parent the copy under the reference transform.
    bool setSparent = false;
    TransformType position = TransformType::Spawner;
    TransformType rotation = TransformType::Spawner;
    TransformType scale = TransformType::Original;

    /// A copy of `prefab`, or nullptr when it is not set.
    engine::Transform* Spawn();
    /// A copy of prefabList[id], or nullptr when `id` is outside the list.
    engine::Transform* Spawn(int id);
    /// Spawn() for authored event responses.
    void SpawnPrefab() { Spawn(); }

    void Awake() override;
    void Start() override;

    static void Reflect(engine::Reflector<PrefabSpawner>& r);

private:
    engine::Transform* SpawnTransform(engine::Transform& original);
};
