#include "engine/core/SceneManager.h"

#include <algorithm>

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
    unloads.push_back(PendingUnload{scene, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

void SceneManager::DestroyScene(Scene* scene) {
    Engine* e = Engine::Current();
    // Deactivate, destroy and free the scene's objects; the scene itself goes after.
    for (GameObject* root : scene->GetRootGameObjects())
        if (e) DestroyImmediate(root);
    scene->loaded = false;
    auto it = std::find_if(scenes.begin(), scenes.end(), [scene](auto& s) { return s.get() == scene; });
    if (it == scenes.end()) return;
    // Objects already destroyed sit in the engine's graveyard; anything left here is freed now.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes.erase(it);
    if (active == scene) active = scenes.empty() ? nullptr : scenes.front().get();
    if (e) e->graveyardScenes.push_back(std::move(owned));
}

void SceneManager::Pump() {
    // Unloads first, in request order.
    auto pendingUnloads = std::move(unloads);
    unloads.clear();
    for (auto& u : pendingUnloads) {
        auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& s) { return s.get() == u.scene; });
        if (it != scenes.end()) DestroyScene(u.scene);
        u.op->Complete();
    }

    for (std::size_t i = 0; i < loads.size();) {
        PendingLoad& l = loads[i];
        if (!l.source->IsReady()) {
            l.op->SetProgress(0.45f);
            ++i;
            continue;
        }
        l.op->SetProgress(0.9f);
        // Loads activate in request order: a later load waits for an earlier one held back.
        if (!l.op->allowSceneActivation) break;
        PendingLoad load = std::move(l);
        loads.erase(loads.begin() + static_cast<std::ptrdiff_t>(i));

        if (load.mode == LoadSceneMode::Single) {
            std::vector<Scene*> old;
            for (auto& s : scenes) old.push_back(s.get());
            for (Scene* s : old) DestroyScene(s);
        }
        scenes.push_back(std::make_unique<Scene>(load.name, nextHandle++));
        Scene* scene = scenes.back().get();
        Scene* previousActive = active;
        active = scene;  // objects created while building land in the new scene
        bool ok = load.source->Build(*scene);
        if (!ok) Log::Error("Scene '{0}' failed to build; it is left empty", load.name);
        scene->loaded = true;
        if (load.mode == LoadSceneMode::Additive && previousActive) active = previousActive;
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
        for (GameObject* root : dontDestroy->GetRootGameObjects()) DestroyImmediate(root);
        if (Engine* e = Engine::Current()) e->graveyardScenes.push_back(std::move(dontDestroy));
        dontDestroy.reset();
    }
    active = nullptr;
}

}  // namespace engine
