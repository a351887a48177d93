#pragma once
// The live instances of one class, in a process-wide list: a class adds itself when built and removes itself
// when destroyed, and readers walk All(). Removal either keeps the others' order (for lists read in
// creation order) or moves the last entry into the gap (cheaper, for lists whose order does not matter).
// Main thread only.
#include <algorithm>
#include <vector>

namespace engine {

enum class RegistryRemoval {
    /// The remaining instances keep their creation order.
    KeepOrder,
    /// The last instance takes the removed one's place.
    SwapWithLast,
};

template <class T, RegistryRemoval REMOVAL = RegistryRemoval::KeepOrder>
class InstanceRegistry {
public:
    static void Add(T* instance) { List().push_back(instance); }

    static void Remove(T* instance) {
        std::vector<T*>& list = List();
        if constexpr (REMOVAL == RegistryRemoval::KeepOrder) {
            std::erase(list, instance);
        } else if (auto it = std::find(list.begin(), list.end(), instance); it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }

    static const std::vector<T*>& All() { return List(); }

private:
    static std::vector<T*>& List() {
        static auto* list = new std::vector<T*>();  // outlives any instance freed at exit
        return *list;
    }
};

}  // namespace engine
