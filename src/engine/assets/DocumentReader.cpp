/*
 * Builds GameObject trees from JSON in two passes. The first creates objects and components, files
 * their ids by scope and queues each component's JSON node in pending; the second,
 * ReadPendingFields, fills the fields once every id is known, so references may point forward.
 * Nested prefabs go through the same CreateObject, each with its own id scope. Bad input is
 * reported through Problem, using the place kept in contextObject, contextWhat and fieldPath, and
 * is then skipped. Roots are switched on last. Roots, ids and pending nodes are never cleared, so
 * each document needs a new reader.
 */
#include "engine/assets/DocumentReader.h"

#include <algorithm>

#include "engine/assets/AssetStore.h"
#include "engine/assets/detail/TypeChain.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Returns a pointer into node, good only while the document lives. Null means the member is
// absent; a member holding JSON null still gives a pointer.
const Json* Member(const Json& node, const char* name) {
    auto it = node.find(name);
    return it == node.end() ? nullptr : &*it;
}

std::string Quoted(const std::string& s) {
    // Appending (rather than "'" + ...) keeps g++ 12's -Wrestrict false positive out of release builds.
    std::string out(1, '\'');
    out += AssetStore::DisplayKey(s);
    out += '\'';
    return out;
}

}  // namespace

// Scope 0 holds the ids of the outermost document and must exist before the first id is filed.
DocumentReader::DocumentReader(Options o) : options(std::move(o)) { scopes.emplace_back(); }

DocumentReader::~DocumentReader() = default;

std::optional<Json> DocumentReader::Parse(std::string_view text, const std::string& documentKey) {
    try {
        // The arguments after the text mean no callback, exceptions on and comments ignored, so
        // documents may contain comments.
        return Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::exception& e) {
        Log::Error("{0}: not valid JSON: {1}", documentKey, e.what());
        return std::nullopt;
    }
}

// ---- Messages ---------------------------------------------------------------------------------

std::string DocumentReader::ObjectPath(const GameObject* go) const {
    std::vector<const std::string*> names;
    // Stops below outside, the transform being read into, so messages give the path within the
    // document and not within the live scene. Names are gathered from the bottom up and joined in
    // reverse.
    for (const Transform* t = &go->GetTransform(); t && t != outside; t = t->GetParent())
        names.push_back(&t->GetGameObject().GetName());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

std::string DocumentReader::Location() const {
    // Joins the parts that are set: object "Car/Wheel", what "Collider" and field "radius" give
    // "Car/Wheel:Collider.radius". Before an object exists it may be just "objects[2]".
    std::string where;
    if (contextObject) where = ObjectPath(contextObject);
    if (!contextWhat.empty()) where += (contextObject ? ":" : "") + contextWhat;
    if (!fieldPath.empty()) where += (where.empty() ? "" : ".") + fieldPath;
    return where.empty() ? std::string("(root)") : where;
}

void DocumentReader::SetContext(GameObject* object, std::string what) {
    contextObject = object;
    contextWhat = std::move(what);
    // Cleared so that a field name from the previous place can't turn up in messages about the new
    // one.
    fieldPath.clear();
}

void DocumentReader::Problem(const std::string& message) {
    // Counts and logs, but doesn't throw or stop the read; each caller decides what to leave out.
    ++problems;
    Log::Warning("{0}: {1}: {2}", options.documentKey, Location(), message);
}

void DocumentReader::CheckAssetKey(const std::string& key) {
    // An empty key passes without a message, and without a store there is nothing to check
    // against. The key is only looked up here, not loaded.
    if (key.empty() || !options.store) return;
    if (!options.store->KeyExists(key)) Problem("asset " + Quoted(key) + " is not in the catalogue");
}

// ---- Reading entry points ---------------------------------------------------------------------

GameObject* DocumentReader::ReadObject(const Json& document, const Target& target) {
    SetContext(nullptr, "");
    if (!document.is_object()) {
        Problem("the document is not an object tree");
        return nullptr;
    }
    if (target.parent && !target.parent->IsAlive()) {
        Problem("the parent to read into is destroyed");
        return nullptr;
    }
    // The parent's scene takes precedence over target.scene, so a child is created in the same
    // scene as its parent. With neither, the active scene is used, or a new one if none is active.
    scene = target.parent ? target.parent->GetScene() : target.scene;
    if (!scene) {
        Engine* e = Engine::Current();
        if (!e) {
            Problem("there is no engine to hold the objects");
            return nullptr;
        }
        scene = e->Scenes().GetActiveScene();
        if (!scene) scene = &e->Scenes().CreateScene("Untitled");
    }
    outside = target.parent ? &target.parent->GetTransform() : nullptr;

    GameObject* root = CreateObject(document, target.parent, 0, true, 0);
    if (!root) return nullptr;
    // Has to follow the whole tree: a field may refer to an object that comes later in the
    // document.
    ReadPendingFields();

    if (!target.nameSuffix.empty()) root->SetName(root->GetName() + target.nameSuffix);
    Transform& t = root->GetTransform();
    // Applied after the read, so the caller's placement replaces the one in the document. The
    // document's values are local, while these go through SetPosition and SetRotation.
    if (target.position) t.SetPosition(*target.position);
    if (target.rotation) t.SetRotation(*target.rotation);
    // At this point all fields are filled but the root is still inactive, so the callback can
    // change the object before it is switched on.
    if (target.beforeActivation) target.beforeActivation(*root);
    for (const RootState& r : roots)
        if (r.object->IsAlive()) r.object->SetActive(r.active);
    return root->IsAlive() ? root : nullptr;
}

bool DocumentReader::ReadScene(const Json& document, Scene& into) {
    SetContext(nullptr, "");
    const Json* objects = document.is_object() ? Member(document, "objects") : nullptr;
    if (!objects || !objects->is_array()) {
        Problem("a scene document needs an \"objects\" array");
        return false;
    }
    scene = &into;
    outside = nullptr;
    for (std::size_t i = 0; i < objects->size(); ++i) {
        // Names the array entry in messages until CreateObject has an object to name. An entry
        // that fails is skipped and the rest are still read.
        SetContext(nullptr, "objects[" + std::to_string(i) + "]");
        CreateObject((*objects)[i], nullptr, 0, true, 0);
    }
    // Waits until all roots exist, so that objects under one root can refer to objects under
    // another.
    ReadPendingFields();
    for (const RootState& r : roots)
        if (r.object->IsAlive()) r.object->SetActive(r.active);
    // True means that the document had the right shape; single entries may still have been
    // reported and skipped.
    return true;
}

void DocumentReader::ReadFields(const TypeInfo& type, void* self, const Json& document) {
    SetContext(nullptr, "");
    if (!document.is_object()) {
        Problem("expected an object");
        return;
    }
    // self goes to the field readers as it is, without the toSelf step used for components, so it
    // must already be the pointer that type's readers expect.
    ReadComponentFields(PendingFields{&document, nullptr, &type, nullptr, 0}, self);
}

Object* DocumentReader::FindById(int64_t id) const {
    // Looks only in the outermost document's scope; ids used inside prefab instances aren't found.
    auto it = scopes[0].ids.find(id);
    return it == scopes[0].ids.end() ? nullptr : it->second;
}

// ---- Pass one: objects and components ---------------------------------------------------------

GameObject* DocumentReader::NewObject(const std::string& name, GameObject* parent) {
    // Everything is made inactive; the roots are switched on once the whole tree is read.
    GameObject* go = GameObject::CreateIn(*scene, name, false);
    if (parent) go->GetTransform().SetParent(&parent->GetTransform(), false);
    return go;
}

// Stores pointers into node without checking value types, which is left to the code that uses each
// member. Absent members stay null.
DocumentReader::NodeMembers DocumentReader::Scan(const Json& node) {
    // One pass over the members instead of a lookup per member (objects are small vectors).
    NodeMembers m;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& k = it.key();
        const Json* v = &it.value();
        if (k == "name")
            m.name = v;
        else if (k == "active")
            m.active = v;
        else if (k == "transform")
            m.transform = v;
        else if (k == "components")
            m.components = v;
        else if (k == "children")
            m.children = v;
        else if (k == "id")
            m.id = v;
        else if (k == "layer")
            m.layer = v;
        else if (k == "tag")
            m.tag = v;
        else if (k == "static")
            m.isStatic = v;
        else if (k == "prefab")
            m.prefab = v;
        else if (k == "overrides")
            m.overrides = v;
        else if (options.reportUnknownMembers)
            m.unknown.push_back(&k);
    }
    return m;
}

void DocumentReader::ReportUnknown(const NodeMembers& m, bool prefabInstance, bool overrideEntry) {
    if (!options.reportUnknownMembers) return;
    // fieldPath is borrowed to show each member in its message and put back at the end.
    std::string saved = fieldPath;
    auto report = [&](const std::string& key) {
        fieldPath = key;
        Problem("unknown member " + Quoted(key) + " (ignored)");
    };
    for (const std::string* k : m.unknown) report(*k);
    if (!prefabInstance && m.overrides) report("overrides");
    // An override entry can change an existing object but not its structure. These three members
    // aren't applied for such an entry, so they are reported rather than silently dropped.
    if (overrideEntry) {
        if (m.components) report("components");
        if (m.children) report("children");
        if (m.prefab) report("prefab");
    }
    fieldPath = saved;
}

GameObject* DocumentReader::CreateObject(const Json& node, GameObject* parent, int scope, bool documentRoot,
                                         int depth) {
    if (!node.is_object()) {
        Problem("expected an object");
        return nullptr;
    }
    // Children and prefab instances both come back here with depth + 1, so this bounds the
    // recursion for both and protects the stack.
    if (depth > MAX_DEPTH) {
        Problem("objects nest deeper than " + std::to_string(MAX_DEPTH) + " levels; the rest is left out");
        return nullptr;
    }
    NodeMembers m = Scan(node);
    // The node's remaining members travel along in m and are applied on top of the prefab's own.
    if (m.prefab) return CreatePrefabInstance(m, parent, scope, documentRoot, depth);

    // A name that isn't a string falls back to the default here and is reported in
    // ApplyObjectMembers, when there is an object to name in the message.
    GameObject* go =
        NewObject(m.name && m.name->is_string() ? m.name->get<std::string>() : std::string("GameObject"), parent);
    // Must come before ApplyObjectMembers, which looks up this entry to store the active flag.
    if (documentRoot) roots.push_back({go, true});
    SetContext(go, "");
    ReportUnknown(m, false, false);
    ApplyObjectMembers(*go, m, scope, documentRoot, true);
    if (m.components) CreateComponents(*go, *m.components, scope);
    if (m.children) CreateChildren(*go, *m.children, scope, depth);
    return go;
}

void DocumentReader::ApplyObjectMembers(GameObject& go, const NodeMembers& m, int scope, bool documentRoot,
                                        bool missingMeansActive) {
    SetContext(&go, "");
    if (m.name) {
        fieldPath = "name";
        if (!m.name->is_string())
            Problem("expected a string");
        else if (m.name->get_ref<const std::string&>() != go.GetName())
            go.SetName(m.name->get<std::string>());
        fieldPath.clear();
    }
    if (m.layer) {
        fieldPath = "layer";
        if (!m.layer->is_number_integer())
            Problem("expected an integer layer");
        else if (int64_t layer = m.layer->get<int64_t>(); layer < 0 || layer > 31)
            Problem("layer must be 0..31");
        else
            go.SetLayer(static_cast<int>(layer));
        fieldPath.clear();
    }
    if (m.isStatic) {
        fieldPath = "static";
        if (m.isStatic->is_boolean())
            go.SetStatic(m.isStatic->get<bool>());
        else
            Problem("expected a boolean");
        fieldPath.clear();
    }
    if (m.tag) {
        fieldPath = "tag";
        if (m.tag->is_string())
            go.SetTag(m.tag->get<std::string>());
        else
            Problem("expected a string");
        fieldPath.clear();
    }
    if (m.id) RegisterId(scope, *m.id, &go);
    if (m.transform) ReadTransform(go, *m.transform, scope);

    bool active = true;
    // A new object was created inactive, so a missing "active" must switch it on. For prefab
    // instances and overrides a missing member changes nothing: a prefab with "active": false
    // stays off unless the instance says otherwise.
    bool given = missingMeansActive;
    if (m.active) {
        fieldPath = "active";
        if (m.active->is_boolean())
            active = m.active->get<bool>(), given = true;
        else
            Problem("expected a boolean");
        fieldPath.clear();
    }
    if (!given) return;
    if (documentRoot) {
        // A root stays off until the read ends; remember what it should become. (The root of a
        // prefab instance at the top gets the prefab's flag first, then the instance's.)
        auto it = std::find_if(roots.rbegin(), roots.rend(), [&](const RootState& r) { return r.object == &go; });
        if (it != roots.rend()) it->active = active;
    } else {
        // Can be set at once: the root above is still inactive, so this object doesn't become
        // active in the hierarchy yet.
        go.SetActive(active);
    }
}

void DocumentReader::ReadTransform(GameObject& go, const Json& node, int scope) {
    SetContext(&go, "transform");
    if (!node.is_object()) {
        Problem("expected an object");
        SetContext(&go, "");
        return;
    }
    Transform& t = go.GetTransform();
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        fieldPath = k;
        if (k == "position") {
            // Each value starts from the current one, so whatever the codec leaves untouched is
            // kept. This matters when an instance or override changes a transform the prefab has
            // already set.
            Vector3 p = t.GetLocalPosition();
            FieldCodec<Vector3>::Read(v, p, *this);
            t.SetLocalPosition(p);
        } else if (k == "rotation") {
            Quaternion q = t.GetLocalRotation();
            FieldCodec<Quaternion>::Read(v, q, *this);
            t.SetLocalRotation(q);
        } else if (k == "scale") {
            Vector3 sc = t.GetLocalScale();
            FieldCodec<Vector3>::Read(v, sc, *this);
            t.SetLocalScale(sc);
        } else if (k == "id") {
            fieldPath.clear();
            // Files the Transform itself, so a reference to this id gives the Transform, whereas
            // the object's own "id" gives the GameObject.
            RegisterId(scope, v, &t);
        } else if (options.reportUnknownMembers) {
            Problem("unknown member " + Quoted(k) + " (ignored)");
        }
    }
    SetContext(&go, "");
}

void DocumentReader::CreateComponents(GameObject& go, const Json& list, int scope) {
    SetContext(&go, "");
    if (!list.is_array()) {
        fieldPath = "components";
        Problem("expected an array");
        return;
    }
    static const TypeInfo* const componentType = TypeOf<Component>();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        SetContext(&go, "components[" + std::to_string(i) + "]");
        const Json* typeName = c.is_object() ? Member(c, "type") : nullptr;
        if (!typeName || !typeName->is_string()) {
            Problem("a component needs a \"type\" string; skipped");
            continue;
        }
        const std::string& name = typeName->get_ref<const std::string&>();
        // From here on messages show the type name in place of "components[2]".
        contextWhat = name;
        // Failed lookups are cached as null too, so an unknown type is searched for once but
        // reported at every use.
        auto cached = typeCache.find(name);
        const TypeInfo* info =
            cached != typeCache.end() ? cached->second : (typeCache[name] = TypeRegistry::Instance().Find(name));
        if (!info) {
            Problem("unknown component type " + Quoted(name) + "; skipped");
            continue;
        }
        if (name == "Transform") {
            Problem("the transform is given by \"transform\", not as a component; skipped");
            continue;
        }
        // Checked on the type information before anything is created; the dynamic_cast below then
        // checks what the factory really returned.
        if (!detail::Derives(info, componentType)) {
            Problem(Quoted(name) + " is not a component type; skipped");
            continue;
        }
        if (!info->create) {
            Problem(Quoted(name) + " can't be created (abstract or without a default constructor); skipped");
            continue;
        }
        // Owned here until the cast succeeds, so an object of the wrong kind is deleted on the
        // early continue.
        std::unique_ptr<Object> made(info->create());
        auto* component = dynamic_cast<Component*>(made.get());
        if (!component) {
            Problem(Quoted(name) + " did not make a component; skipped");
            continue;
        }
        made.release();
        go.AddComponent(std::unique_ptr<Component>(component));
        if (const Json* id = Member(c, "id")) RegisterId(scope, *id, component);
        // Fields wait for the second pass. The entry points at the JSON node, which must stay
        // alive until ReadPendingFields has run.
        pending.push_back({&c, component, info, &go, scope});
    }
    SetContext(&go, "");
}

void DocumentReader::CreateChildren(GameObject& go, const Json& list, int scope, int depth) {
    SetContext(&go, "");
    if (!list.is_array()) {
        fieldPath = "children";
        Problem("expected an array");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Set again for each entry, because creating the previous child moved the context to that
        // child.
        SetContext(&go, "children[" + std::to_string(i) + "]");
        CreateObject(list[i], &go, scope, false, depth + 1);
    }
    SetContext(&go, "");
}

GameObject* DocumentReader::CreatePrefabInstance(const NodeMembers& m, GameObject* parent, int scope, bool documentRoot,
                                                 int depth) {
    const Json& keyValue = *m.prefab;
    if (!keyValue.is_string()) {
        Problem("\"prefab\" must be an asset key string; skipped");
        return nullptr;
    }
    const std::string& key = keyValue.get_ref<const std::string&>();
    // expanding holds the keys of the prefabs now being opened, outermost first. If A holds B and
    // B holds A, the list is A, B when A comes up again, and the message shows "A > B > A". Two
    // instances side by side are fine, as each key is removed when its prefab is done.
    if (std::find(options.expanding.begin(), options.expanding.end(), key) != options.expanding.end()) {
        std::string chain;
        for (const auto& k : options.expanding) chain += AssetStore::DisplayKey(k) + " > ";
        Problem("prefab " + Quoted(key) + " contains itself (" + chain + AssetStore::DisplayKey(key) + "); skipped");
        return nullptr;
    }
    if (static_cast<int>(options.expanding.size()) >= MAX_PREFAB_DEPTH) {
        Problem("prefab instances nest deeper than " + std::to_string(MAX_PREFAB_DEPTH) + " levels; " + Quoted(key) +
                " skipped");
        return nullptr;
    }
    if (!options.store) {
        Problem("prefab instance " + Quoted(key) + " needs the asset store; skipped");
        return nullptr;
    }
    std::string problem;
    std::shared_ptr<const Json> doc = options.store->LoadPrefabDocument(key, problem);
    if (!doc) {
        Problem("prefab " + Quoted(key) + " could not be loaded: " + problem + "; skipped");
        return nullptr;
    }
    // The prefab's own ids live in a scope of their own.
    int inner = static_cast<int>(scopes.size());
    scopes.emplace_back();
    options.expanding.push_back(key);
    // documentRoot is passed on so that an instance at the top level enters roots and stays off
    // like any other root.
    GameObject* root = CreateObject(*doc, parent, inner, documentRoot, depth + 1);
    // Removed before the instance's added children are read, so those may be instances of the same
    // prefab without counting as a cycle.
    options.expanding.pop_back();
    if (!root) return nullptr;

    SetContext(root, "");
    ReportUnknown(m, true, false);
    // Uses the enclosing scope, so an "id" on the instance can be referred to from the document
    // that places it. A missing "active" keeps the prefab's state.
    ApplyObjectMembers(*root, m, scope, documentRoot, false);
    // Runs before components and children are added, so overrides find only what the prefab itself
    // brought.
    if (m.overrides) ApplyOverrides(*root, *m.overrides, scope);
    if (m.components) CreateComponents(*root, *m.components, scope);
    if (m.children) CreateChildren(*root, *m.children, scope, depth);
    return root;
}

void DocumentReader::ApplyOverrides(GameObject& instanceRoot, const Json& overrides, int scope) {
    SetContext(&instanceRoot, "");
    if (!overrides.is_object()) {
        fieldPath = "overrides";
        Problem("expected an object");
        return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        SetContext(&instanceRoot, "overrides[" + Quoted(key) + "]");
        if (!value.is_object()) {
            Problem("expected an object");
            continue;
        }
        // The first colon splits the key. "Body/Wheel:Collider" means the Collider on Body/Wheel,
        // ":Collider" one on the instance root, and "Body/Wheel" the object itself.
        auto colon = key.find(':');
        std::string path = key.substr(0, colon);
        GameObject* target = &instanceRoot;
        if (!path.empty()) {
            Transform* t = instanceRoot.GetTransform().Find(path);
            if (!t) {
                Problem("no object " + Quoted(path) + " in the prefab");
                continue;
            }
            target = &t->GetGameObject();
        }
        if (colon == std::string::npos) {
            if (target == &instanceRoot) {
                Problem("override the instance root with the instance's own members");
                continue;
            }
            SetContext(target, "");
            NodeMembers m = Scan(value);
            ReportUnknown(m, false, true);
            ApplyObjectMembers(*target, m, scope, false, false);
            continue;
        }
        std::string typeName = key.substr(colon + 1);
        Component* found = nullptr;
        const TypeInfo* info = nullptr;
        for (const auto& c : target->Components()) {
            const TypeInfo* ti = c->IsAlive() ? c->GetTypeInfo() : nullptr;
            // The name of a base type matches as well, and the first match in component order is
            // taken. info keeps the actual type, so fields of the derived type can be overridden
            // too.
            if (ti && detail::Derives(ti, typeName)) {
                found = c.get();
                info = ti;
                break;
            }
        }
        if (!found) {
            Problem("no " + Quoted(typeName) + " component on " + Quoted(path.empty() ? "(instance root)" : path));
            continue;
        }
        if (dynamic_cast<Transform*>(found)) {
            Problem("override the transform through the object's \"transform\"");
            continue;
        }
        if (const Json* id = Member(value, "id")) RegisterId(scope, *id, found);
        // Queued after the prefab's own entry for this component, so the override is read later
        // and wins, while fields it doesn't mention keep the prefab's values. References in it
        // resolve against the ids of the document holding the instance.
        pending.push_back({&value, found, info, target, scope});
    }
    SetContext(&instanceRoot, "");
}

void DocumentReader::RegisterId(int scope, const Json& id, Object* object) {
    std::string saved = fieldPath;
    fieldPath = "id";
    if (!id.is_number_integer()) {
        Problem("an id must be an integer");
    } else {
        int64_t value = id.get<int64_t>();
        // emplace doesn't replace an existing entry, so with a duplicate id references keep going
        // to the first object.
        auto [it, added] = scopes[scope].ids.emplace(value, object);
        if (!added) Problem("id " + std::to_string(value) + " is used twice; the first keeps it");
    }
    fieldPath = saved;
}

// ---- Pass two: fields -------------------------------------------------------------------------

const std::vector<const FieldInfo*>& DocumentReader::FieldsOf(const TypeInfo* type) {
    auto it = fieldCache.find(type);
    if (it != fieldCache.end()) return it->second;
    std::vector<const TypeInfo*> chain;
    // The chain runs from the type to its bases and is read backwards below, which puts base
    // fields first. The flat list is built once for each type.
    for (const TypeInfo* t = type; t; t = detail::BaseOf(t)) chain.push_back(t);
    std::vector<const FieldInfo*> fields;
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
        for (const auto& f : (*c)->Fields()) fields.push_back(&f);
    return fieldCache.emplace(type, std::move(fields)).first->second;
}

void DocumentReader::ReadComponentFields(const PendingFields& p, void* self) {
    // Members are matched to fields in one walk: documents list them in field order (the writer
    // does), so the next field is nearly always the one wanted.
    const std::vector<const FieldInfo*>& fields = FieldsOf(p.type);
    // With fields a, b, c, d and members a, c, d: a matches at once, c misses b and is found by
    // the search, which sets next to 3, and d matches directly. An unknown member leaves next
    // alone, so the one after it can still match directly.
    std::size_t next = 0;
    for (auto it = p.node->begin(); it != p.node->end(); ++it) {
        const std::string& k = it.key();
        const FieldInfo* f = nullptr;
        if (next < fields.size() && fields[next]->name == k) {
            f = fields[next++];
        } else {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (fields[i]->name == k) {
                    f = fields[i];
                    next = i + 1;
                    break;
                }
            }
        }
        fieldPath = k;
        if (f)
            f->read(self, it.value(), *this);
        else if (options.reportUnknownMembers && k != "type" && k != "id")
            Problem("unknown member " + Quoted(k) + " (ignored)");
    }
    fieldPath.clear();
}

void DocumentReader::ReadPendingFields() {
    // Components created while reading (none today) would append; index, don't iterate.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        // Copied, since an append during the read could move the vector's elements.
        const PendingFields p = pending[i];
        if (!p.target->IsAlive()) continue;
        SetContext(p.owner, p.type->Name());
        // Tells ResolveObject which document's ids a "ref" in these fields belongs to.
        currentScope = p.scope;
        // Field readers take an untyped pointer, so the Object pointer must first be converted to
        // the one this type expects.
        void* self = p.type->toSelf ? p.type->toSelf(p.target) : nullptr;
        if (!self) {
            Problem("can't read fields of this component");
            continue;
        }
        ReadComponentFields(p, self);
    }
    currentScope = 0;
    SetContext(nullptr, "");
}

// ---- References -------------------------------------------------------------------------------

Object* DocumentReader::ResolveObject(const Json& value) {
    // Null is a valid empty reference and isn't reported; the other null results below come with a
    // problem, except where a handle or a sub-lookup decides.
    if (value.is_null()) return nullptr;
    if (value.is_object()) {
        if (const Json* ref = Member(value, "ref")) {
            if (!ref->is_number_integer()) {
                Problem("\"ref\" must be an integer id");
                return nullptr;
            }
            // Only the current scope is searched: id 3 inside a prefab never reaches id 3 of the
            // scene around it.
            const auto& ids = scopes[currentScope].ids;
            auto it = ids.find(ref->get<int64_t>());
            if (it == ids.end()) {
                Problem("no object with id " + std::to_string(ref->get<int64_t>()) + " in this document");
                return nullptr;
            }
            return it->second;
        }
        if (value.contains("asset")) return ResolveAsset(value);
        if (const Json* h = Member(value, "handle")) {
            // A handle names a live object and not something in the document, so the options must
            // permit it.
            if (!options.allowHandles) {
                Problem("live handles are only valid while instantiating");
                return nullptr;
            }
            if (!h->is_array() || h->size() != 2 || !(*h)[0].is_number_unsigned() || !(*h)[1].is_number_unsigned()) {
                Problem("malformed handle");
                return nullptr;
            }
            return Object::Resolve((*h)[0].get<uint32_t>(), (*h)[1].get<uint32_t>());
        }
    }
    Problem("expected a reference: {\"ref\": id}, {\"asset\": \"key\"} or null");
    return nullptr;
}

Object* DocumentReader::ResolveAsset(const Json& value) {
    // The member must exist, because operator[] on a const object doesn't add it. ResolveObject
    // checks for it before calling.
    const Json& key = value["asset"];
    if (!key.is_string()) {
        Problem("\"asset\" must be an asset key string");
        return nullptr;
    }
    const std::string& k = key.get_ref<const std::string&>();
    if (!options.store) {
        Problem("asset " + Quoted(k) + " can't be resolved without the asset store");
        return nullptr;
    }
    std::string problem;
    Object* o = options.store->LoadSync(k, problem);
    if (!o) {
        // Only the first failed reference to a key is logged, to keep one missing asset from
        // filling the log. Later ones still raise problems.
        if (options.store->FirstReportOfFailedReference(k))
            Problem("asset " + Quoted(k) + " could not be loaded: " + problem + " (later references not reported)");
        else
            ++problems;
        return nullptr;
    }
    // "sub" is handled before "component", so when both are given "component" isn't looked at.
    if (const Json* sub = Member(value, "sub")) {
        auto* mixer = dynamic_cast<AudioMixer*>(o);
        if (!sub->is_string() || !mixer) {
            Problem("\"sub\" names a group or snapshot of a mixer asset, and " + Quoted(k) + " is not one");
            return nullptr;
        }
        Object* part = mixer->FindSubAsset(sub->get_ref<const std::string&>());
        if (!part) Problem("mixer " + Quoted(k) + " has no group or snapshot " + Quoted(sub->get<std::string>()));
        return part;
    }
    const Json* component = Member(value, "component");
    if (!component) return o;
    if (!component->is_string()) {
        Problem("\"component\" must be a type name");
        return nullptr;
    }
    auto* go = dynamic_cast<GameObject*>(o);
    if (!go) {
        Problem("asset " + Quoted(k) + " is not a prefab, so it has no components");
        return nullptr;
    }
    const std::string& typeName = component->get_ref<const std::string&>();
    // Searches the prefab's root object only, not its children. A base type's name matches too,
    // and the first live match is returned.
    for (const auto& c : go->Components()) {
        if (c->IsAlive() && detail::Derives(c->GetTypeInfo(), typeName)) return c.get();
    }
    Problem("prefab " + Quoted(k) + " has no " + Quoted(typeName) + " component on its root");
    return nullptr;
}

}  // namespace engine
