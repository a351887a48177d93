#pragma once
// Base of every engine object (scene objects, components, data assets). Each live object owns a
// slot in a generational table; Ref<T> handles index that table, so a handle to an object that
// has been destroyed reads as empty and a reused slot never aliases an old handle.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TypeInfo;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& GetName() const { return name; }
    void SetName(std::string n) { name = std::move(n); }

    uint32_t HandleIndex() const { return slot; }
    uint32_t HandleGeneration() const { return generation; }
    /// False once destroyed (after Destroy has taken effect, or DestroyImmediate).
    bool IsAlive() const { return !destroyed; }

    /// The reflected type of this object (the most derived registered type).
    virtual const TypeInfo* GetTypeInfo() const { return nullptr; }
    const char* TypeName() const;

    /// Looks up a live object by handle; nullptr when empty, stale or destroyed.
    static Object* Resolve(uint32_t index, uint32_t generation) {
        // Inline: every Ref<T>::Get comes through here.
        const HandleTable& r = table.handles;
        if (index == 0 || index >= r.objects.size()) return nullptr;
        if (r.generations[index] != generation) return nullptr;
        return r.objects[index];
    }
    static std::size_t LiveCount() { return table.handles.live; }

protected:
    friend class Engine;
    /// Invalidates every handle to this object; called once when it is destroyed.
    void MarkDestroyed();

private:
    /// The handle table. Slot 0 stays empty: a zero handle is "none".
    struct HandleTable {
        std::vector<Object*> objects;
        std::vector<uint32_t> generations;
        std::vector<uint32_t> freeSlots;
        std::size_t live = 0;
    };
    /// Constant-initialised and never destroyed: the table is ready before any static constructor
    /// builds an object and stays usable while static destructors free the last ones.
    struct HandleStorage {
        union {
            HandleTable handles;
        };
        constexpr HandleStorage() : handles() {}
        ~HandleStorage() {}
    };
    static HandleStorage table;

    std::string name;
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool destroyed = false;
};

}  // namespace engine
