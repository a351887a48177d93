#pragma once
// A loaded scene: owns its objects. Scenes are created and destroyed by the SceneManager.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene(std::string name, int handle);
    ~Scene();

    const std::string& GetName() const { return name; }
    int Handle() const { return handle; }
    bool IsLoaded() const { return loaded; }
    /// Root objects in order (destroyed ones excluded).
    std::vector<GameObject*> GetRootGameObjects() const;
    int RootCount() const { return static_cast<int>(roots.size()); }
    /// Depth-first search of the whole scene by object name.
    GameObject* Find(const std::string& objectName) const;
    std::size_t ObjectCount() const { return objects.size(); }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Transform;
    friend class Engine;
    friend void DontDestroyOnLoad(GameObject*);

    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);
    /// Moves an object and its descendants to another scene (roots are not touched).
    void MoveSubtree(GameObject* object, Scene& to);
    void AddRoot(GameObject* object, int index = -1);
    void RemoveRoot(GameObject* object);

    std::string name;
    int handle;
    bool loaded = false;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<GameObject*> roots;
};

}  // namespace engine
