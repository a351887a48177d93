#pragma once
// Weak generational handle to an engine object. Reads as empty once the object is destroyed.
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        // Object's IsAlive, not a same-named member of T (ParticleSystem::IsAlive means "has particles").
        if (object && static_cast<const Object*>(object)->IsAlive()) {
            index = object->HandleIndex();
            generation = object->HandleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    /// The object, or nullptr when empty or destroyed.
    T* Get() const {
        Object* o = Object::Resolve(index, generation);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsValid() const { return Get() != nullptr; }
    /// True when the handle was never set (as opposed to pointing at a destroyed object).
    bool IsNone() const { return index == 0; }
    void Reset() { index = generation = 0; }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return Get() == o.Get();
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    uint32_t index = 0;
    uint32_t generation = 0;
};

/// A checked downcast of a handle; empty when the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.Get()));
}

}  // namespace engine
