/*
 * Turns a tree of live objects into JSON in three steps: Collect lists the objects in document
 * order, AssignIds numbers those that something refers to, and WriteNode emits the nodes
 * recursively. Numbering comes first because an object's node may be emitted before the field that
 * refers to it. Field codecs get the writer as their context and can call ReferenceTo, which
 * searches the same inTree table that WriteNode takes ids from. Each write rebuilds that table, so
 * ids hold only until the next one.
 */
#include "engine/assets/DocumentWriter.h"

#include <algorithm>

#include "engine/assets/AssetStore.h"
#include "engine/assets/detail/TypeChain.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Collect and the writing passes must skip the same objects, or a node could be written whose
// object is not in inTree.
bool Written(const GameObject& go) { return go.IsAlive() && !go.IsDestroyQueued(); }

Json Vec3(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }

using Members = std::vector<std::pair<const std::string, Json>>;

/// Appends a member the writer knows is new, skipping the ordered map's linear search for an
/// existing key (it makes writing quadratic in the number of members).
void Put(Json& object, const std::string& key, Json value) {
    // The ordered map derives from this vector type, so the cast reaches the plain emplace_back.
    // Nothing checks for duplicates: the caller must pass a key the object does not have yet.
    static_cast<Members&>(object.get_ref<Json::object_t&>()).emplace_back(key, std::move(value));
}

Json NewObject(std::size_t capacity) {
    Json o(Json::value_t::object);
    o.get_ref<Json::object_t&>().reserve(capacity);
    return o;
}

}  // namespace

DocumentWriter::DocumentWriter(Options o) : options(std::move(o)) {}

DocumentWriter::~DocumentWriter() = default;

// Call this before the write, since AssignIds reads the list. Entries stay for later writes, and
// those outside the written tree get no id because Find does not know them.
void DocumentWriter::RequireId(const Object* object) {
    if (object) required.push_back(object);
}

// Binary search by address, which relies on the sort in AssignIds. The returned pointer leads into
// inTree and is valid until the table is rebuilt.
int64_t* DocumentWriter::Find(const Object* object) {
    auto it = std::lower_bound(inTree.begin(), inTree.end(), object,
                               [](const std::pair<const Object*, int64_t>& e, const Object* o) { return e.first < o; });
    return it != inTree.end() && it->first == object ? &it->second : nullptr;
}

int64_t DocumentWriter::IdOf(const Object* object) const {
    int64_t* id = const_cast<DocumentWriter*>(this)->Find(object);
    return id ? *id : 0;
}

// Depth first: the object, its live components, then its children. The transform is listed as one
// of the components, so it can be given an id too.
void DocumentWriter::Collect(const GameObject& go) {
    order.push_back(&go);
    for (const auto& c : go.Components())
        if (c->IsAlive()) order.push_back(c.get());
    const Transform& t = go.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        const GameObject& child = t.GetChild(i)->GetGameObject();
        if (Written(child)) Collect(child);
    }
}

void DocumentWriter::AssignIds() {
    inTree.clear();
    inTree.reserve(order.size());
    for (const Object* o : order) inTree.emplace_back(o, 0);
    // Must happen before the first call of give, whose Find needs sorted entries. All ids are
    // still 0 here, so the order is by address alone.
    std::sort(inTree.begin(), inTree.end());
    // Ids go to referenced objects only, in the order they are first referred to.
    auto give = [this](const Object* o) {
        if (int64_t* id = Find(o); id && *id == 0) *id = nextId++;
    };
    // Required objects are numbered before field references. With one required object and a first
    // component that refers to X and then Y, the ids are 1, 2 and 3; a second reference to X
    // changes nothing because its id is no longer 0.
    for (const Object* o : required) give(o);
    for (const Object* o : order) {
        const auto* c = dynamic_cast<const Component*>(o);
        const TypeInfo* type = c ? c->GetTypeInfo() : nullptr;
        // A type lists only its own fields, so references held by base types are found by walking
        // up the chain.
        for (const TypeInfo* t = type; t; t = detail::BaseOf(t))
            for (const auto& f : t->Fields()) f.visitRefs(o, give);
    }
}

void DocumentWriter::WriteFields(const TypeInfo& type, const void* self, Json& entry) {
    // Base types first, as TypeInfo::WriteFields does, but appending without key searches.
    if (const TypeInfo* base = detail::BaseOf(&type)) WriteFields(*base, self, entry);
    for (const auto& f : type.Fields()) Put(entry, f.name, f.write(self, *this));
}

Json DocumentWriter::WriteObject(const GameObject& root) {
    order.clear();
    nextId = 1;
    Collect(root);
    AssignIds();
    lateIds = false;
    Json node = WriteNode(root);
    // A codec that does not report its references gave ids while writing; write again so every
    // referenced object carries its id.
    if (lateIds) node = WriteNode(root);
    return node;
}

Json DocumentWriter::WriteScene(const Scene& scene) {
    order.clear();
    nextId = 1;
    std::vector<GameObject*> roots = scene.GetRootGameObjects();
    for (GameObject* r : roots)
        if (Written(*r)) Collect(*r);
    AssignIds();
    Json objects;
    // The second pass runs only if the first handed out late ids. Ids persist between passes, so
    // nodes that were written without one now carry it.
    for (int pass = 0; pass < 2; ++pass) {
        lateIds = false;
        objects = Json::array();
        for (GameObject* r : roots)
            if (Written(*r)) objects.push_back(WriteNode(*r));
        if (!lateIds) break;
    }
    return Json{{"objects", std::move(objects)}};
}

Json DocumentWriter::WriteNode(const GameObject& go) {
    Json node = NewObject(10);
    Put(node, "name", go.GetName());
    if (go.GetLayer() != 0) Put(node, "layer", go.GetLayer());
    Put(node, "active", go.ActiveSelf());
    if (go.IsStatic()) Put(node, "static", true);
    if (go.GetTag() != "Untagged") Put(node, "tag", go.GetTag());
    // IdOf gives 0 for an object nothing refers to, and the member is then left out.
    if (int64_t id = IdOf(&go)) Put(node, "id", id);

    const Transform& t = go.GetTransform();
    Json transform = NewObject(4);
    if (int64_t id = IdOf(&t)) Put(transform, "id", id);
    if (t.GetLocalPosition() != Vector3::Zero()) Put(transform, "position", Vec3(t.GetLocalPosition()));
    const Quaternion& q = t.GetLocalRotation();
    if (!(q == Quaternion::Identity())) {
        Put(transform, "rotation", options.forInstantiate ? Json::array({q.x, q.y, q.z, q.w}) : Vec3(q.EulerAngles()));
    }
    if (t.GetLocalScale() != Vector3::One()) Put(transform, "scale", Vec3(t.GetLocalScale()));
    if (!transform.empty()) Put(node, "transform", std::move(transform));

    Json components = Json::array();
    for (const auto& c : go.Components()) {
        // The transform is among the components but already has its own member above.
        if (!c->IsAlive() || c.get() == &t) continue;
        const TypeInfo* type = c->GetTypeInfo();
        // A type without a create function could not be built again by a reader, so its entry
        // would be useless.
        if (!type || !type->create) {
            Log::Warning("{0}: {1}: component {2} has no registered type; left out", options.documentKey, go.GetName(),
                         type ? type->Name() : std::string("(unreflected)"));
            continue;
        }
        // Room for the type's own fields plus type, id and a little spare; inherited fields may
        // still make it grow.
        Json entry = NewObject(type->Fields().size() + 4);
        Put(entry, "type", type->Name());
        if (int64_t id = IdOf(c.get())) Put(entry, "id", id);
        WriteFields(*type, c.get(), entry);
        components.push_back(std::move(entry));
    }
    if (!components.empty()) Put(node, "components", std::move(components));

    if (t.ChildCount() > 0) {
        Json children = Json::array();
        children.get_ref<Json::array_t&>().reserve(static_cast<std::size_t>(t.ChildCount()));
        for (int i = 0; i < t.ChildCount(); ++i) {
            const GameObject& child = t.GetChild(i)->GetGameObject();
            if (Written(child)) children.push_back(WriteNode(child));
        }
        if (!children.empty()) Put(node, "children", std::move(children));
    }
    return node;
}

// The order of the cases matters: the tree itself comes first, so a reference within an asset's
// own tree becomes a ref and not an asset key. Handles come before the store, so a write for
// Instantiate never looks up keys.
Json DocumentWriter::ReferenceTo(const Object* object) {
    if (!object || !object->IsAlive()) return nullptr;
    if (int64_t* id = Find(object)) {
        if (*id == 0) {
            *id = nextId++;
            // The target's node may already have been written without an id, so the caller has to
            // write the tree again.
            lateIds = true;
        }
        Json ref = NewObject(1);
        Put(ref, "ref", *id);
        return ref;
    }
    if (options.forInstantiate) {
        Json handle = NewObject(1);
        Put(handle, "handle", Json::array({object->HandleIndex(), object->HandleGeneration()}));
        return handle;
    }
    if (options.store) {
        if (auto key = options.store->KeyOf(object)) return Json{{"asset", *key}};
        // A component may have no key of its own while its object does. A Spinner on the object
        // stored as "Gem" becomes {"asset": "Gem", "component": "Spinner"}.
        if (const auto* c = dynamic_cast<const Component*>(object)) {
            if (auto key = options.store->KeyOf(&c->GetGameObject())) {
                if (const TypeInfo* type = c->GetTypeInfo()) return Json{{"asset", *key}, {"component", type->Name()}};
            }
        }
    }
    Log::Warning(
        "{0}: a reference to '{1}' ({2}) points outside the written objects and is not an asset; "
        "written as null",
        options.documentKey, object->GetName(), object->TypeName());
    return nullptr;
}

}  // namespace engine
