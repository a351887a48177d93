#pragma once
// Deep copies of object trees: the original is written to a document and read back as new objects.
// References inside the copied tree point at the copy; references to anything outside it (other
// scene objects, assets) stay as they are. The copy is built inactive and switched to the
// original's active flag at the end, so its Awake and OnEnable run once it is complete (and not at
// all when the original is inactive). The root of the copy is named "<name>(Clone)".
#include <functional>
#include <type_traits>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class Component;
class GameObject;

/// Copies `original` under `parent` (or to the root of the active scene) at a world pose.
GameObject* Instantiate(const GameObject* original, GameObject* parent, const Vector3& position,
                        const Quaternion& rotation);
/// Copies `original` under `parent`, keeping its local values, or its world pose when
/// `instantiateInWorldSpace` or when there is no parent (the copy then goes to the active scene).
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr, bool instantiateInWorldSpace = false);
/// As above; `beforeActivation` sees the finished copy while it is still inactive, before any of
/// its hooks ran.
GameObject* Instantiate(const GameObject* original, const std::function<void(GameObject&)>& beforeActivation,
                        GameObject* parent = nullptr);
/// Copies the component's object tree and returns the copy's matching component.
Component* Instantiate(const Component* original, GameObject* parent = nullptr, bool instantiateInWorldSpace = false);

template <class T>
requires(std::is_base_of_v<Component, T> &&
         !std::is_same_v<T, Component>) T* Instantiate(const T* original, GameObject* parent = nullptr,
                                                       bool instantiateInWorldSpace = false) {
    return static_cast<T*>(Instantiate(static_cast<const Component*>(original), parent, instantiateInWorldSpace));
}

}  // namespace engine
