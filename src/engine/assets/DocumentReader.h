#pragma once
// Builds GameObjects from a document. An object tree is
//
//     {"name": "Gem", "layer": 10, "active": true, "static": false, "tag": "Untagged", "id": 1,
//      "transform": {"id": 2, "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//      "components": [{"type": "Spinner", "id": 3, "speed": 90, "target": {"ref": 2}}],
//      "children": [ ...object trees... ]}
//
// and a scene document is {"objects": [ ...object trees... ]}. Rotations are Euler degrees (three
// numbers) or a quaternion (four). References are {"ref": id} to an object, transform or
// component of the same document, {"asset": "key"} (plus "component": "Type" to pick a component
// of a prefab's root, or "sub": "Name" for a group or snapshot of a mixer) to a loaded or loadable
// asset, or null. Members left out keep their defaults.
//
// A prefab instance inside a document is
//
//     {"prefab": "Gem", "name": "Gem (2)", "id": 9, "active": true, "transform": {...},
//      "overrides": {"Body/Mesh": {"layer": 3}, "Body:Spinner": {"id": 10, "speed": 10}, ":Gem": {...}},
//      "components": [...], "children": [...]}
//
// Override keys are "path" (an object below the instance root, Transform::Find style) with object
// members, or "path:Type" ("" path = the instance root) with fields for the first component of that
// type. Ids inside the prefab belong to the prefab; ids given in overrides belong to this document.
//
// Reading runs in two passes: every object and component is created first (all inactive), then
// fields are read, so references resolve in any order; the tree is activated at the end, so Awake
// and OnEnable see it complete. Bad input never stops a read: each problem is one log line naming
// the document, the object path, the component and the field, and the value keeps its default.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Reflect.h"
#include "engine/core/Vector3.h"

namespace engine {

class AssetStore;
class GameObject;
class Object;
class Scene;
class Transform;

class DocumentReader : public ReadContext {
public:
    /// Deepest nesting of objects (children, prefab instances) read from one document.
    static constexpr int MAX_DEPTH = 128;
    /// Deepest chain of prefab instances inside prefab instances.
    static constexpr int MAX_PREFAB_DEPTH = 16;

    struct Options {
        /// Names the document in messages.
        std::string documentKey = "document";
        /// Resolves {"asset": ...} references and prefab instances; without it they are problems.
        AssetStore* store = nullptr;
        /// Accepts {"handle": [index, generation]} references to live objects (Instantiate only).
        bool allowHandles = false;
        /// Reports members that name no field (off for documents the writer made).
        bool reportUnknownMembers = true;
        /// Prefabs being built around this read, so a prefab that contains itself is caught.
        std::vector<std::string> expanding;
    };

    /// Where a read object tree goes.
    struct Target {
        /// Scene of a root without parent (default: the active scene of the current engine).
        Scene* scene = nullptr;
        GameObject* parent = nullptr;
        /// World pose of the root; without them the document's values are local to the parent.
        std::optional<Vector3> position;
        std::optional<Quaternion> rotation;
        /// Appended to the root's name (Instantiate adds "(Clone)").
        std::string nameSuffix;
        /// Runs on the finished, still inactive tree just before it is activated.
        std::function<void(GameObject&)> beforeActivation;
    };

    explicit DocumentReader(Options options);
    ~DocumentReader() override;

    /// Reads one object tree; nullptr when the document is not one (logged).
    GameObject* ReadObject(const Json& document, const Target& target);
    /// Reads a scene document into `scene`; false when the document is not one (logged).
    bool ReadScene(const Json& document, Scene& scene);
    /// Reads a record's fields (data assets: members other than "type").
    void ReadFields(const TypeInfo& type, void* self, const Json& document);

    /// The object, transform or component that has `id` in the document (after a read).
    Object* FindById(int64_t id) const;
    /// Problems reported so far; each was logged.
    int ProblemCount() const { return problems; }
    /// Reports a problem when the store does not know `key` (AssetReference fields).
    void CheckAssetKey(const std::string& key);

    Object* ResolveObject(const Json& value) override;
    void Problem(const std::string& message) override;

    /// Parses document text; logs "<key>: not valid JSON: ..." and returns nullopt on failure.
    static std::optional<Json> Parse(std::string_view text, const std::string& documentKey);

private:
    struct Scope {
        std::unordered_map<int64_t, Object*> ids;
    };
    struct PendingFields {
        const Json* node;
        Object* target;
        const TypeInfo* type;
        GameObject* owner;
        int scope;
    };
    struct RootState {
        GameObject* object;
        bool active;
    };

    /// The members of an object node that the reader knows.
    struct NodeMembers {
        const Json* name = nullptr;
        const Json* layer = nullptr;
        const Json* active = nullptr;
        const Json* isStatic = nullptr;
        const Json* tag = nullptr;
        const Json* id = nullptr;
        const Json* transform = nullptr;
        const Json* components = nullptr;
        const Json* children = nullptr;
        const Json* prefab = nullptr;
        const Json* overrides = nullptr;
        std::vector<const std::string*> unknown;
    };

    NodeMembers Scan(const Json& node);
    void ReportUnknown(const NodeMembers& m, bool prefabInstance, bool overrideEntry);
    GameObject* CreateObject(const Json& node, GameObject* parent, int scope, bool documentRoot, int depth);
    GameObject* CreatePrefabInstance(const NodeMembers& m, GameObject* parent, int scope, bool documentRoot, int depth);
    GameObject* NewObject(const std::string& name, GameObject* parent);
    void ApplyObjectMembers(GameObject& go, const NodeMembers& m, int scope, bool documentRoot,
                            bool missingMeansActive);
    void ReadTransform(GameObject& go, const Json& node, int scope);
    void CreateComponents(GameObject& go, const Json& list, int scope);
    void CreateChildren(GameObject& go, const Json& list, int scope, int depth);
    void ApplyOverrides(GameObject& instanceRoot, const Json& overrides, int scope);
    void RegisterId(int scope, const Json& id, Object* object);
    void ReadPendingFields();
    void ReadComponentFields(const PendingFields& p, void* self);
    const std::vector<const FieldInfo*>& FieldsOf(const TypeInfo* type);
    Object* ResolveAsset(const Json& value);
    std::string Location() const;
    std::string ObjectPath(const GameObject* go) const;
    void SetContext(GameObject* object, std::string what);

    Options options;
    Scene* scene = nullptr;
    const Transform* outside = nullptr;  // parent of the document's roots; paths stop there
    std::vector<Scope> scopes;
    std::vector<PendingFields> pending;
    std::vector<RootState> roots;
    std::unordered_map<std::string, const TypeInfo*> typeCache;
    std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>> fieldCache;
    int currentScope = 0;
    int problems = 0;
    GameObject* contextObject = nullptr;
    std::string contextWhat;
};

}  // namespace engine
