#include "engine/core/SceneManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

SceneManager::SceneManager() = default;
SceneManager::~SceneManager() = default;

Scene& SceneManager::CreateScene(const std::string& name) {
    scenes.push_back(std::make_unique<Scene>(name, nextHandle++));
    Scene& s = *scenes.back();
    s.loaded = true;
    if (!active) active = &s;
    return s;
}

Scene& SceneManager::DontDestroyOnLoadScene() {
    if (!dontDestroy) {
        dontDestroy = std::make_unique<Scene>("DontDestroyOnLoad", nextHandle++);
        dontDestroy->loaded = true;
    }
    return *dontDestroy;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->IsLoaded() || scene == dontDestroy.get()) return false;
    active = scene;
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes)
        if (s->GetName() == name) return s.get();
    return nullptr;
}

int SceneManager::SceneCount() const { return static_cast<int>(scenes.size()); }

Scene* SceneManager::GetSceneAt(int index) const {
    return index >= 0 && index < SceneCount() ? scenes[index].get() : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    std::unique_ptr<SceneSource> source = provider ? provider(name) : nullptr;
    if (!source) {
        Log::Error("Scene '{0}' couldn't be loaded because it is not in the content catalogue", name);
        op->Complete();
        return op;
    }
    loads.push_back(PendingLoad{name, mode, std::move(source), op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    if (!scene || scene == dontDestroy.get()) {
        op->Complete();
        return op;
    }
    unloads.push_back(PendingUnload{scene->Handle(), op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

Scene* SceneManager::FindByHandle(int h) const {
    for (auto& s : scenes)
        if (s->Handle() == h) return s.get();
    return nullptr;
}

void SceneManager::DestroyScene(Scene* scene) {
    Engine* e = Engine::Current();
    // Unloaded and no longer active before any OnDestroy runs, so objects those callbacks create
    // land in a scene that stays (or start inactive here and are swept below).
    scene->loaded = false;
    if (active == scene) {
        active = nullptr;
        for (auto& s : scenes)
            if (s.get() != scene && s->IsLoaded()) {
                active = s.get();
                break;
            }
    }
    if (e) {
        for (int pass = 0; pass < 8 && !scene->GetRootGameObjects().empty(); ++pass)
            for (GameObject* root : scene->GetRootGameObjects()) DestroyImmediate(root);
        if (!scene->GetRootGameObjects().empty())
            Log::Error("Scene '{0}' keeps getting new objects while it unloads", scene->GetName());
    }
    auto it = std::find_if(scenes.begin(), scenes.end(), [scene](auto& s) { return s.get() == scene; });
    if (it == scenes.end()) return;
    // Destroyed objects sit in the engine's graveyard until the end of the frame; the scene goes with them.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes.erase(it);
    if (e) e->graveyardScenes.push_back(std::move(owned));
}

void SceneManager::Pump() {
    // Unloads first, in request order.
    auto pendingUnloads = std::move(unloads);
    unloads.clear();
    for (auto& u : pendingUnloads) {
        if (Scene* scene = FindByHandle(u.sceneHandle)) DestroyScene(scene);
        u.op->Complete();
    }

    // Loads activate in request order: once one is not ready or held back, later ones only report progress.
    bool blocked = false;
    for (std::size_t i = 0; i < loads.size();) {
        PendingLoad& l = loads[i];
        if (!l.source->IsReady()) {
            l.op->SetProgress(0.45f);
            blocked = true;
            ++i;
            continue;
        }
        l.op->SetProgress(0.9f);
        if (blocked || !l.op->allowSceneActivation) {
            blocked = true;
            ++i;
            continue;
        }
        PendingLoad load = std::move(l);
        loads.erase(loads.begin() + static_cast<std::ptrdiff_t>(i));

        std::vector<Scene*> old;
        for (auto& s : scenes) old.push_back(s.get());
        scenes.push_back(std::make_unique<Scene>(load.name, nextHandle++));
        Scene* scene = scenes.back().get();
        Scene* previousActive = active;
        // Objects created from here on (while the old scenes go, or by Build) land in the new scene.
        active = scene;
        if (load.mode == LoadSceneMode::Single) {
            for (Scene* s : old) DestroyScene(s);
            previousActive = nullptr;
        }
        bool ok = false;
        try {
            ok = load.source->Build(*scene);
        } catch (const std::exception& ex) {
            Log::Error("Scene '{0}' failed to build: {1}", load.name, ex.what());
        } catch (...) {
            Log::Error("Scene '{0}' failed to build", load.name);
        }
        if (!ok) Log::Error("Scene '{0}' failed to build; it is left as built so far", load.name);
        scene->loaded = true;
        const bool previousStays = previousActive && FindByHandle(previousActive->Handle()) == previousActive;
        if (load.mode == LoadSceneMode::Additive && previousStays) active = previousActive;
        for (GameObject* root : scene->GetRootGameObjects()) root->UpdateActiveInHierarchy(true);
        auto callbacks = sceneLoaded;
        for (auto& cb : callbacks) cb(*scene, load.mode);
        load.op->Complete();
    }
}

void SceneManager::UnloadAll() {
    loads.clear();
    unloads.clear();
    std::vector<Scene*> all;
    for (auto& s : scenes) all.push_back(s.get());
    for (Scene* s : all) DestroyScene(s);
    if (dontDestroy) {
        Scene* kept = dontDestroy.get();
        kept->loaded = false;
        if (Engine::Current())
            for (int pass = 0; pass < 8 && !kept->GetRootGameObjects().empty(); ++pass)
                for (GameObject* root : kept->GetRootGameObjects()) DestroyImmediate(root);
        if (Engine* e = Engine::Current()) e->graveyardScenes.push_back(std::move(dontDestroy));
        dontDestroy.reset();
    }
    active = nullptr;
}

}  // namespace engine
