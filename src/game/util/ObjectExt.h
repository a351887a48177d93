#pragma once
// Helpers that treat a destroyed engine object as absent.
#include <type_traits>

#include "engine/assets/Instantiate.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class ObjectExt {
public:
    /// The object, or nullptr when it is missing or destroyed.
    template <class T>
    static T* GetNulled(T* caller) {
        return caller != nullptr && caller->IsAlive() ? caller : nullptr;
    }
    template <class T>
    static T* GetNulled(const engine::Ref<T>& caller) {
        return caller.Get();
    }
    /// caller unless it is missing or destroyed, then other.
    template <class T>
    static T* OrIfNull(T* caller, T* other) {
        return GetNulled(caller) ? caller : other;
    }
    template <class T>
    static T* OrIfNull(const engine::Ref<T>& caller, T* other) {
        return caller ? caller.Get() : other;
    }
    /// A copy of a scene object or a component's object tree; with keepName its object is named
    /// like the original's instead of "<name>(Clone)". nullptr when the copy failed (logged).
    template <class T>
    requires(std::is_same_v<T, engine::GameObject> ||
             std::is_base_of_v<engine::Component, T>) static T* Instantiate(const T* original, bool keepName) {
        T* copy = engine::Instantiate(original);
        if (copy != nullptr && keepName) {
            if constexpr (std::is_same_v<T, engine::GameObject>)
                copy->SetName(original->GetName());
            else
                copy->GetGameObject().SetName(original->GetGameObject().GetName());
        }
        return copy;
    }
};
