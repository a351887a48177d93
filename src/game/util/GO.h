#pragma once
// Instantiation that lets the caller prepare a copy before any of its creation hooks run.
#include <functional>
#include <string>
#include <type_traits>

#include "engine/assets/Instantiate.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Kelvaro::Misc {

class GO {
public:
    /// Copies a scene object or a component's object tree. The copy is made while the original's
    /// object is inactive, `beforeCreation` sees it, and then both take the original's active
    /// state (the copy's Awake and OnEnable run only then). A failed copy is logged as
    /// "Failed to instantiate Object <original>" and gives nullptr.
    template <class T>
    requires(std::is_same_v<T, engine::GameObject> || std::is_base_of_v<engine::Component, T>) static T* Instantiate(
        T* original, const std::function<void(T*)>& beforeCreation = nullptr);

private:
    static engine::GameObject* SceneObjectOf(engine::GameObject* original) { return original; }
    static engine::GameObject* SceneObjectOf(engine::Component* original) { return &original->GetGameObject(); }
    static std::string TextOf(const engine::Object* original);
};

template <class T>
requires(std::is_same_v<T, engine::GameObject> ||
         std::is_base_of_v<engine::Component, T>) T* GO::Instantiate(T* original,
                                                                     const std::function<void(T*)>& beforeCreation) {
    if (original == nullptr || !original->IsAlive()) {
        engine::Log::Error("Failed to instantiate Object {0}", TextOf(original));
        return nullptr;
    }
    engine::GameObject* source = SceneObjectOf(original);
    const bool wasActive = source->ActiveSelf();
    source->SetActive(false);
    T* copy = engine::Instantiate(original);
    if (copy == nullptr) {
        source->SetActive(wasActive);
        engine::Log::Error("Failed to instantiate Object {0}", TextOf(original));
        return nullptr;
    }
    engine::Ref<engine::Object> copyRef(copy);
    if (beforeCreation) beforeCreation(copy);
    if (!copyRef) {
        source->SetActive(wasActive);
        return nullptr;  // the action destroyed the copy
    }
    source->SetActive(wasActive);
    SceneObjectOf(copy)->SetActive(wasActive);
    return copy;
}

}  // namespace Kelvaro::Misc
