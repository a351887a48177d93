#include "engine/core/GameObject.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Transform.h"

namespace engine {

GameObject::GameObject() = default;

GameObject::~GameObject() {
    MarkDestroyed();
    // Components go before the object, last added first.
    while (!components.empty()) components.pop_back();
}

GameObject* GameObject::CreateIn(Scene& scene, const std::string& name, bool active) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* go = owned.get();
    go->SetName(name);
    go->activeSelf = active;
    auto t = std::make_unique<Transform>();
    t->gameObject = go;
    go->transform = t.get();
    go->components.push_back(std::move(t));
    // The Transform has no per-frame hooks, so it stays out of the engine's update list.
    scene.Adopt(std::move(owned));
    scene.AddRoot(go);
    go->UpdateActiveInHierarchy(scene.IsLoaded());
    return go;
}

GameObject* GameObject::Create(const std::string& name, GameObject* parent, bool active) {
    if (parent && (!parent->IsAlive() || !parent->scene)) {
        Log::Error("Can't create '{0}' under the destroyed object '{1}'; it is created at the root", name,
                   parent->GetName());
        parent = nullptr;
    }
    Scene* scene = parent ? parent->scene : nullptr;
    if (!scene) {
        Engine* e = Engine::Current();
        if (!SKYSTILT_ASSERT(e != nullptr, "GameObject::Create without an engine")) return nullptr;
        scene = e->Scenes().GetActiveScene();
        if (!scene) scene = &e->Scenes().CreateScene("Untitled");
    }
    // Build inactive so that nothing wakes before the object is in place.
    GameObject* go = CreateIn(*scene, name, false);
    if (parent) go->transform->SetParent(parent->transform, false);
    go->SetActive(active);
    return go;
}

void GameObject::SetLayer(int value) {
    if (value < 0 || value > 31) {
        Log::Error("Layer {0} is outside 0..31; {1} keeps layer {2}", value, GetName(), layer);
        return;
    }
    layer = value;
    transform->hasChanged = true;
}

bool GameObject::IsUsable(const Component* c) { return c->IsAlive() && !c->destroyQueued; }

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    if (!IsAlive()) {
        Log::Error("Can't add a component to the destroyed object '{0}'", GetName());
        return nullptr;
    }
    Component* c = component.get();
    c->gameObject = this;
    components.push_back(std::move(component));
    if (Engine* e = Engine::Current()) e->RegisterComponent(c);
    if (activeInHierarchy) {
        if (!c->awoken) {
            c->awoken = true;
            c->Awake();
        }
        if (c->IsAlive() && c->enabled && !c->enableCalled && activeInHierarchy) {
            c->enableCalled = true;
            if (Engine* e = Engine::Current()) e->UpdateLive(c);
            c->OnEnable();
            if (Engine* e = Engine::Current()) e->QueueStart(c);
        }
    }
    return c;
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value || !IsAlive()) return;
    activeSelf = value;
    Transform* p = transform->GetParent();
    UpdateActiveInHierarchy(p ? p->GetGameObject().ActiveInHierarchy() : (scene && scene->IsLoaded()));
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    // An object being destroyed only ever leaves the hierarchy, even if a callback re-activates it.
    bool now = parentActive && activeSelf && IsAlive() && !destroying;
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    if (now)
        ActivateComponents();
    else
        DeactivateComponents();
    // A callback above may have changed this object again; children follow its current state.
    ScratchList<Transform*> kids;
    kids.list.assign(transform->children.begin(), transform->children.end());
    for (Transform* child : kids.list) {
        if (child->IsAlive() && child->GetParent() == transform)
            child->GetGameObject().UpdateActiveInHierarchy(activeInHierarchy);
    }
}

void GameObject::ComponentSnapshot(std::vector<Component*>& out) const {
    // Callbacks may add or destroy components of this object; destroyed ones stay allocated until
    // the end of the frame, so walking a snapshot of raw pointers is safe where indexing is not.
    out.clear();
    for (const auto& c : components) out.push_back(c.get());
}

void GameObject::ActivateComponents() {
    Engine* e = Engine::Current();
    ScratchList<Component*> snapshot;
    ComponentSnapshot(snapshot.list);
    for (Component* c : snapshot.list) {
        if (!activeInHierarchy || !IsAlive()) return;
        if (c == transform || !c->IsAlive() || c->destroyQueued || c->destroying) continue;
        if (!c->awoken) {
            c->awoken = true;
            c->Awake();
        }
        if (!c->IsAlive() || c->destroying || !activeInHierarchy) continue;
        if (c->enabled && !c->enableCalled) {
            c->enableCalled = true;
            if (e) e->UpdateLive(c);
            c->OnEnable();
            if (e && !c->started) e->QueueStart(c);
        }
    }
}

void GameObject::DeactivateComponents() {
    Engine* e = Engine::Current();
    ScratchList<Component*> snapshot;
    ComponentSnapshot(snapshot.list);
    for (Component* c : snapshot.list) {
        if (!c->IsAlive()) continue;
        if (e) e->Sequences().StopAll(*c);
        if (c->enableCalled) {
            c->enableCalled = false;
            if (e) e->UpdateLive(c);
            c->OnDisable();
        }
    }
}

void GameObject::Reflect(Reflector<GameObject>&) {}

SKYSTILT_REGISTER_TYPE(GameObject)

void Destroy(Object* object, float delay) {
    if (!object || !object->IsAlive()) return;
    if (Engine* e = Engine::Current()) e->QueueDestroy(object, delay);
}

void DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (Engine* e = Engine::Current()) e->DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    Engine* e = Engine::Current();
    if (!object || !object->IsAlive() || !e) return;
    if (object->GetTransform().GetParent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects ({0})", object->GetName());
        return;
    }
    Scene& target = e->Scenes().DontDestroyOnLoadScene();
    Scene* from = object->GetScene();
    if (from == &target || !from) return;
    from->RemoveRoot(object);
    from->MoveSubtree(object, target);
    target.AddRoot(object);
    // Called while a scene is still being built (not yet active): the surviving scene is live now.
    object->UpdateActiveInHierarchy(target.IsLoaded());
}

}  // namespace engine
