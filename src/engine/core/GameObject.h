#pragma once
// A node of the scene: name, layer, active flag, static flag, a Transform and components in order.
// Children hang off the Transform. Objects are owned by their Scene; never delete one directly:
// use Destroy (end of frame) or DestroyImmediate.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class Component;
class Transform;
class Scene;

class GameObject final : public Object {
    SKYSTILT_OBJECT(GameObject)
public:
    /// Creates an object in the active scene (or `scene`), under `parent` when given.
    static GameObject* Create(const std::string& name = "GameObject", GameObject* parent = nullptr, bool active = true);
    static GameObject* CreateIn(Scene& scene, const std::string& name = "GameObject", bool active = true);
    ~GameObject() override;

    Transform& GetTransform() const { return *transform; }
    Scene* GetScene() const { return scene; }

    int GetLayer() const { return layer; }
    void SetLayer(int value);
    bool IsStatic() const { return isStatic; }
    void SetStatic(bool value) { isStatic = value; }
    const std::string& GetTag() const { return tag; }
    void SetTag(std::string t) { tag = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag == t; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);
    bool IsDestroyQueued() const { return destroyQueued; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T(std::forward<Args>(args)...))));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    /// dynamic_cast<T*>(c); for a final type with its own reflected type (nothing derives from it) a
    /// comparison of type infos does the same, without the walk over the class hierarchy.
    template <class T, class C>
    static T* ComponentAs(C* c) {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_final_v<U> && requires { requires std::is_same_v<typename U::ReflectedType, U>; }) {
            if (const auto* info = U::StaticTypeInfo())
                return c && c->GetTypeInfo() == info ? static_cast<T*>(c) : nullptr;
        }
        return dynamic_cast<T*>(c);
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = ComponentAs<T>(c.get()); t && IsUsable(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = ComponentAs<T>(c.get()); t && IsUsable(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    int ComponentCount() const { return static_cast<int>(components.size()); }

    static void Reflect(Reflector<GameObject>& r);

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class SceneManager;
    friend void DontDestroyOnLoad(GameObject* object);

    GameObject();
    /// Alive and not waiting to be destroyed.
    static bool IsUsable(const Component* c);
    void UpdateActiveInHierarchy(bool parentActive);
    void ActivateComponents();
    void DeactivateComponents();
    void ComponentSnapshot(std::vector<Component*>& out) const;

    Transform* transform = nullptr;  // also components[0]
    std::vector<std::unique_ptr<Component>> components;
    Scene* scene = nullptr;
    std::string tag = "Untagged";
    int layer = 0;
    bool isStatic = false;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool destroyQueued = false;
    bool destroying = false;     // inside its destruction: callbacks run, children and components go
    std::size_t sceneIndex = 0;  // place in the owning scene's object list
};

/// Destroys an object or component at the end of the frame (after `delay` seconds of game time
/// when given). Its handles read as empty from then on.
void Destroy(Object* object, float delay = 0.0f);
/// Destroys now: OnDisable and OnDestroy run inside the call. Memory is freed at the end of the
/// frame, so pointers held by the current phase never dangle.
void DestroyImmediate(Object* object);
/// Moves a root object to the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine

// The hierarchy templates above are defined in Transform.h, after Transform.
#include "engine/core/Transform.h"
