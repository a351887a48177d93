#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

Scene::Scene(std::string n, int h) : name(std::move(n)), handle(h) {}
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (GameObject* go : roots)
        if (go->IsAlive()) out.push_back(go);
    return out;
}

namespace {
GameObject* FindIn(Transform& t, const std::string& name) {
    if (t.GetGameObject().GetName() == name) return &t.GetGameObject();
    for (int i = 0; i < t.ChildCount(); ++i)
        if (GameObject* g = FindIn(*t.GetChild(i), name)) return g;
    return nullptr;
}
}  // namespace

GameObject* Scene::Find(const std::string& objectName) const {
    for (GameObject* root : roots)
        if (root->IsAlive())
            if (GameObject* g = FindIn(root->GetTransform(), objectName)) return g;
    return nullptr;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene = this;
    object->sceneIndex = objects.size();
    objects.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    std::size_t i = object->sceneIndex;
    if (i >= objects.size() || objects[i].get() != object) return nullptr;
    std::unique_ptr<GameObject> out = std::move(objects[i]);
    if (i + 1 != objects.size()) {
        objects[i] = std::move(objects.back());
        objects[i]->sceneIndex = i;
    }
    objects.pop_back();
    out->scene = nullptr;
    return out;
}

void Scene::MoveSubtree(GameObject* object, Scene& to) {
    if (&to == this) return;
    Transform& t = object->GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) MoveSubtree(&t.GetChild(i)->GetGameObject(), to);
    if (auto owned = Release(object)) to.Adopt(std::move(owned));
}

void Scene::AddRoot(GameObject* object, int index) {
    if (index < 0 || index >= static_cast<int>(roots.size()))
        roots.push_back(object);
    else
        roots.insert(roots.begin() + index, object);
}

void Scene::RemoveRoot(GameObject* object) {
    auto it = std::find(roots.begin(), roots.end(), object);
    if (it != roots.end()) roots.erase(it);
}

}  // namespace engine
