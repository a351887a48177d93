/*
 * Loads every key an AssetStore lists and counts the warnings and errors logged on the way; that
 * count is the result. Both Run overloads set up a ProblemCounter and hand over to CheckAll, which
 * treats an asset by its dynamic type: data assets validate themselves, prefabs have their
 * references walked, and scene documents are first built into a scratch scene and then walked. The
 * checks pass no result back, so a problem reaches the total only by being logged.
 */
#include "engine/assets/ContentValidator.h"

#include <thread>

#include "engine/assets/AssetStore.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/DocumentReader.h"
#include "engine/assets/JsonAsset.h"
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

/// Counts warning and error lines written on this thread while it lives.
class ProblemCounter {
public:
    ProblemCounter() {
        // The sink captures this, so the counter must stay where it was built until its destructor
        // removes the sink. Only lines from the constructing thread count.
        id = Log::AddSink([this](Log::Level level, std::string_view) {
            if (level != Log::Level::Info && std::this_thread::get_id() == thread) ++count;
        });
    }
    ~ProblemCounter() { Log::RemoveSink(id); }
    int Count() const { return count; }

private:
    std::thread::id thread = std::this_thread::get_id();
    int id = 0;
    int count = 0;
};

// Prepends names while walking up, ending with root's own name, or at a parentless object if root
// is never met. For "Wheel" under "Axle" under the root "Car" it gives "Car/Axle/Wheel".
std::string PathOf(const GameObject& go, const GameObject& root) {
    std::string path = go.GetName();
    for (const GameObject* g = &go; g != &root;) {
        const Transform* parent = g->GetTransform().GetParent();
        if (!parent) break;
        g = &parent->GetGameObject();
        path = g->GetName() + "/" + path;
    }
    return path;
}

/// A group or snapshot of a loaded mixer asset counts as that asset.
bool IsPartOfAsset(AssetStore& store, const Object* o) {
    // The name only finds a candidate. Comparing pointers keeps a part of the same name in another
    // mixer from passing.
    for (AudioMixer* mixer : AudioMixer::Live())
        if (mixer->FindSubAsset(o->GetName()) == o && store.KeyOf(mixer)) return true;
    return false;
}

/// Every reference held by a template must point into the template (a scene's objects: into the
/// scene) or at an asset.
void CheckReferences(AssetStore& store, const std::string& key, const GameObject& root, const GameObject& go,
                     const Scene* scene) {
    for (const auto& c : go.Components()) {
        const TypeInfo* type = c->IsAlive() ? c->GetTypeInfo() : nullptr;
        // Walking the base types as well brings inherited fields into the check; a destroyed
        // component has a null type here and is skipped.
        for (const TypeInfo* t = type; t; t = detail::BaseOf(t)) {
            for (const auto& f : t->Fields()) {
                f.visitRefs(c.get(), [&](const Object* o) {
                    if (!o) return;
                    const GameObject* owner = dynamic_cast<const GameObject*>(o);
                    if (auto* oc = dynamic_cast<const Component*>(o)) owner = &oc->GetGameObject();
                    bool inside = owner && (scene ? owner->GetScene() == scene
                                                  : owner->GetTransform().IsChildOf(&root.GetTransform()));
                    // A component is also accepted through its owner's key, which covers a field
                    // that points at a component of another prefab.
                    if (!inside && !store.KeyOf(o) && !(owner && store.KeyOf(owner)) && !IsPartOfAsset(store, o)) {
                        Log::Error("{0}: {1}:{2}.{3}: refers to '{4}' ({5}), which is neither in the {6} nor an asset",
                                   key, PathOf(go, root), type->Name(), f.name, owner ? owner->GetName() : o->GetName(),
                                   o->TypeName(), scene ? "scene" : "prefab");
                    }
                });
            }
        }
    }
    const Transform& tr = go.GetTransform();
    for (int i = 0; i < tr.ChildCount(); ++i) CheckReferences(store, key, root, tr.GetChild(i)->GetGameObject(), scene);
}

void CheckScene(AssetStore& store, const std::string& key, const JsonAsset& doc) {
    // A scratch scene that is never loaded: the objects are built and wired but never woken.
    Scene scratch("validate:" + key, -2);
    DocumentReader::Options options;
    options.documentKey = key;
    options.store = &store;
    DocumentReader reader(std::move(options));
    // The return value isn't needed: a failure is logged, so it is counted, and it leaves the
    // scratch scene without roots to walk.
    reader.ReadScene(doc.Document(), scratch);
    std::vector<GameObject*> roots = scratch.GetRootGameObjects();
    for (GameObject* root : roots) CheckReferences(store, key, *root, *root, &scratch);
    // With an engine the objects are registered with it and must leave through it.
    if (Engine::Current())
        for (GameObject* root : roots) DestroyImmediate(root);
}

int CheckAll(AssetStore& store, const ProblemCounter& counter) {
    std::vector<std::string> keys = store.Keys();
    for (const std::string& key : keys) {
        Object* asset = store.LoadSync(key);
        if (!asset) continue;  // the store logged why
        if (auto* data = dynamic_cast<DataAsset*>(asset)) {
            std::string problem;
            if (!data->Validate(problem))
                Log::Error("{0}: {1}", key, problem.empty() ? std::string("Validate failed") : problem);
        } else if (auto* go = dynamic_cast<GameObject*>(asset)) {
            CheckReferences(store, key, *go, *go, nullptr);
        } else if (auto* doc = dynamic_cast<JsonAsset*>(asset)) {
            // A JsonAsset can be any JSON document; only the type in its catalogue entry marks it
            // as a scene. Others are just loaded.
            auto where = store.Locate(key);
            if (!where.empty() && where.front().type == "scene") CheckScene(store, key, *doc);
        }
    }
    // An Info line isn't counted, so the summary doesn't change the total returned below.
    Log::Info("Content check: {0} assets, {1} problems", keys.size(), counter.Count());
    return counter.Count();
}

}  // namespace

int ContentValidator::Run(const std::filesystem::path& contentRoot) {
    ProblemCounter counter;  // counts the catalogue's own problems too
    AssetStore& store = AssetStore::Shared();
    // Paths compare by their text, so another spelling of the same folder initialises the store
    // again.
    if (!store.IsInitialized() || store.ContentRoot() != contentRoot) store.Initialize(contentRoot);
    return CheckAll(store, counter);
}

int ContentValidator::Run(AssetStore& store) {
    // Lines logged before this point, such as those from initialising the store, aren't in the
    // total.
    ProblemCounter counter;
    return CheckAll(store, counter);
}

}  // namespace engine
