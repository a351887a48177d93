#pragma once
// The asset store: finds assets by key through ordered locators, loads them (file read and parse
// on a worker thread, object creation on the main thread), shares one operation per key, keeps
// what it loaded for the process, and instantiates templates.
//
//     AssetStore& store = AssetStore::Shared();
//     store.Initialize();                                  // content/catalog.json
//     AssetHandle<LevelData> h = store.LoadAsync<LevelData>("Level_0003");
//     h.Completed([](LevelData* level) { ... });           // main thread; at once if already loaded
//     co_await engine::WaitFor{h};                         // or wait in a sequence
//     engine->Scenes().SetSourceProvider(store.SceneSourceProvider());
//
// Catalogue types with built-in loaders: "scene" (JsonAsset, built by SceneSourceProvider),
// "prefab" (template GameObject, kept in a hidden scene that is never active), "data" (DataAsset
// subclass named by the document's "type"), "text" (TextAsset), "json" (JsonAsset). Other types
// ("texture", "audio", "mixer", "animator", "font", "mesh") load once a layer registers a loader.
//
// Delivery: completions run in MainThread::Drain (frame phase 6). With a headless engine a load
// always completes in the async phase of the frame it was requested in (before that phase) or the
// next one, waiting for the worker if needed, so headless runs are reproducible; otherwise it
// completes in the first async phase after the worker finished.
//
// Everything but the loaders' prepare step runs on the main thread.
#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/AssetLocator.h"
#include "engine/assets/LoadHandle.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneManager.h"

namespace engine {

class GameObject;
class Object;

class AssetStore {
public:
    /// How one catalogue type becomes an object.
    struct Loader {
        /// Worker thread: turns the file's bytes into what `complete` needs. Returns false with a
        /// one-line `problem` to fail the load.
        std::function<bool(std::string& bytes, std::any& payload, std::string& problem)> prepare;
        /// Main thread: makes the asset (the store owns it from then on), or returns nullptr with
        /// `problem` set.
        std::function<std::unique_ptr<Object>(std::any& payload, const AssetLocator::Location& location,
                                              std::string& problem)>
            complete;
    };

    /// Deepest chain of assets loading one another synchronously (data assets referring to data
    /// assets, prefabs nesting prefabs).
    static constexpr int MAX_NESTED_LOADS = 32;

    AssetStore();
    ~AssetStore();
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    /// The process-wide store the game uses.
    static AssetStore& Shared();

    /// Adds the catalogue locator for DataFolder::ContentPath() (or `contentRoot`) in front of
    /// the other locators, replacing one added by an earlier Initialize. False when the catalogue
    /// could not be read (the store then knows only the other locators' keys).
    bool Initialize();
    bool Initialize(const std::filesystem::path& contentRoot);
    bool IsInitialized() const;
    /// The content root of the last Initialize (empty before).
    std::filesystem::path ContentRoot() const;

    /// Appends a locator; locators are asked in order.
    void AddLocator(std::shared_ptr<AssetLocator> locator);
    /// Plugs in the loader for a catalogue type (replacing an earlier one). The built-in types
    /// ("scene", "prefab", "data", "text", "json") can't be replaced.
    void RegisterLoader(const std::string& typeName, Loader loader);

    /// Whether any locator knows the key (even with no location).
    bool KeyExists(const std::string& key) const;
    /// True the first time this is asked for `key`: documents log a reference to an asset that failed to load
    /// once, not once per copy of a prefab (the load failure itself is logged by the store).
    bool FirstReportOfFailedReference(const std::string& key);
    /// The locations of the first locator that knows the key with at least one location.
    std::vector<AssetLocator::Location> Locate(const std::string& key) const;
    /// Every key of every locator (duplicates removed, first locator first).
    std::vector<std::string> Keys() const;

    /// Starts loading `key` (or returns the operation already started or finished for it). A key
    /// no locator knows fails at once with a log line and never reaches the file system.
    std::shared_ptr<LoadHandle> LoadAsync(const std::string& key);
    /// The same for a location from Locate.
    std::shared_ptr<LoadHandle> LoadAsync(const AssetLocator::Location& location);
    template <class T>
    AssetHandle<T> LoadAsync(const std::string& key) {
        return AssetHandle<T>(LoadAsync(key));
    }

    /// Loads now on the calling (main) thread, joining a load already in flight. Logs and returns
    /// nullptr on failure. Callbacks of a shared handle run at the next async phase.
    Object* LoadSync(const std::string& key);
    /// The same without logging: on failure `problem` says why.
    Object* LoadSync(const std::string& key, std::string& problem);
    template <class T>
    T* LoadSync(const std::string& key) {
        Object* o = LoadSync(key);
        T* t = dynamic_cast<T*>(o);
        if (o && !t)
            Log::Error("Asset '{0}' is a {1}, not a {2}", key, o->TypeName(), detail::TypeNameOf(typeid(T).name()));
        return t;
    }
    /// Starts loading every asset a document names ("asset" and "prefab" keys anywhere in it) that the store knows
    /// and has not started yet, scenes aside, so that building the document later finds them loaded. Returns how
    /// many loads it started.
    int PreloadReferences(const Json& document);
    /// The parsed document of a prefab (for prefab instances inside other documents).
    std::shared_ptr<const Json> LoadPrefabDocument(const std::string& key, std::string& problem);

    /// Loads the prefab `key` and instantiates it under `parent` (or at the root of the active
    /// scene), keeping the template's local values. The handle's result is the new object; it
    /// fails when the key is not a prefab or the parent was destroyed meanwhile. Each call makes
    /// its own copy; Release on this handle does nothing.
    std::shared_ptr<LoadHandle> InstantiateAsync(const std::string& key, GameObject* parent = nullptr);

    /// Forgets the asset and destroys its object; true when it was loaded or loading.
    bool Release(const std::string& key);
    /// Releases every asset and removes every locator (tests). Registered loaders stay.
    void Clear();

    /// The key of a loaded asset object (a data asset, a template root, ...), if it is one.
    std::optional<std::string> KeyOf(const Object* asset) const;
    /// Keys of every asset loaded (or failed) so far.
    std::vector<std::string> LoadedKeys() const;
    /// Template roots and store-owned objects, for the content validator.
    std::vector<Object*> LoadedObjects() const;

    /// Provider for SceneManager::SetSourceProvider: builds "scene" assets from their documents.
    SceneManager::SourceProvider SceneSourceProvider();

    /// Completes loads whose files are read and parsed, and runs due callbacks. Posted to
    /// MainThread by the store itself; tools without an engine may call it.
    void Pump();
    /// Completes every load in flight now, waiting for the worker (tools, tests, benchmarks).
    void CompleteAll();

    /// Printable form of a key for log lines (control characters escaped, long keys cut).
    static std::string DisplayKey(const std::string& key);

private:
    class Impl;
    std::shared_ptr<Impl> impl;
};

}  // namespace engine
