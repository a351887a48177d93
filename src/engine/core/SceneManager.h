#pragma once
// Loads and unloads scenes. Scene content comes from a registered SceneSource provider (the asset
// layer builds scenes from documents; tests may build them in code). Loads complete on the main
// thread in the frame's async phase; a single-mode load destroys every other scene except the
// don't-destroy-on-load scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace engine {

class Scene;

class SceneManager {
public:
    enum class LoadSceneMode : int { Single = 0, Additive = 1 };

    /// One scene being prepared off the main thread.
    class SceneSource {
    public:
        virtual ~SceneSource() = default;
        /// True once Build can run (for example when the document has been read and parsed).
        virtual bool IsReady() = 0;
        /// Builds the scene's objects into `scene` (they are activated after Build returns).
        virtual bool Build(Scene& scene) = 0;
    };
    using SourceProvider = std::function<std::unique_ptr<SceneSource>(const std::string& sceneName)>;

    SceneManager();
    ~SceneManager();

    void SetSourceProvider(SourceProvider sourceProvider) { provider = std::move(sourceProvider); }

    /// Loads on the next async phase; returns the operation.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) { LoadSceneAsync(name, mode); }
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    /// An empty scene made now (tests, code-built content).
    Scene& CreateScene(const std::string& name);
    Scene* GetActiveScene() const { return active; }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(const std::string& name) const;
    int SceneCount() const;
    Scene* GetSceneAt(int index) const;
    Scene& DontDestroyOnLoadScene();
    bool HasDontDestroyOnLoadScene() const { return dontDestroy != nullptr; }

    /// Called after a scene has loaded and its objects woke up.
    std::vector<std::function<void(Scene&, LoadSceneMode)>> sceneLoaded;

    /// Advances pending loads and unloads (the engine calls it in the async phase).
    void Pump();
    /// Destroys every scene (engine shutdown).
    void UnloadAll();

private:
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        std::unique_ptr<SceneSource> source;
        std::shared_ptr<AsyncOperation> op;
    };
    struct PendingUnload {
        int sceneHandle;  // by handle: the Scene may be gone (and its address reused) by the time it runs
        std::shared_ptr<AsyncOperation> op;
    };
    void DestroyScene(Scene* scene);
    Scene* FindByHandle(int handle) const;

    SourceProvider provider;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> dontDestroy;
    Scene* active = nullptr;
    std::vector<PendingLoad> loads;
    std::vector<PendingUnload> unloads;
    int nextHandle = 1;
};

}  // namespace engine
