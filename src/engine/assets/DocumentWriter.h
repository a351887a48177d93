#pragma once
// Writes live objects back into the document form DocumentReader reads. References to objects of
// the written tree become {"ref": id} (ids are given only to objects something refers to);
// references to objects outside it become {"asset": "key"} when the asset store knows the object
// as an asset, live handles when writing for Instantiate, and null otherwise (with a warning).
// Members equal to their defaults (layer 0, tag "Untagged", no children, ...) are left out.
// A prefab instance is written out in full; the link to its prefab is not kept.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

class AssetStore;
class GameObject;
class Object;
class Scene;

class DocumentWriter : public WriteContext {
public:
    struct Options {
        /// Names outside references to loaded assets by key.
        const AssetStore* store = nullptr;
        /// Writes outside references as live handles and rotations as exact quaternions.
        bool forInstantiate = false;
        /// Names the written tree in warnings.
        std::string documentKey = "document";
    };

    explicit DocumentWriter(Options options);
    ~DocumentWriter() override;

    /// Makes sure `object` (in the tree about to be written) gets an id even if nothing refers to it.
    void RequireId(const Object* object);
    /// Writes one object tree.
    Json WriteObject(const GameObject& root);
    /// Writes a scene document {"objects": [...]} of the scene's root objects.
    Json WriteScene(const Scene& scene);
    /// The id `object` got in the last write (0 when none).
    int64_t IdOf(const Object* object) const;

    Json ReferenceTo(const Object* object) override;

private:
    void Collect(const GameObject& go);
    void AssignIds();
    Json WriteNode(const GameObject& go);
    void WriteFields(const TypeInfo& type, const void* self, Json& entry);
    int64_t* Find(const Object* object);

    Options options;
    // Every object of the written tree, sorted by address: 0 until something refers to it, then its id.
    std::vector<std::pair<const Object*, int64_t>> inTree;
    std::vector<const Object*> required;
    std::vector<const Object*> order;
    int64_t nextId = 1;
    bool lateIds = false;
};

}  // namespace engine
