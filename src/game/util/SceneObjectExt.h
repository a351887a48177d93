#pragma once

namespace engine {
class GameObject;
}

class SceneObjectExt {
public:
    /// Sets the layer of the object and of all its descendants (depth first); nothing for none.
    static void SetLayerRecursive(engine::GameObject* gameObject, int layer);
};
