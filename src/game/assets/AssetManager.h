#pragma once
// The one door to authored content outside the scene: it starts the asset store, turns asset keys and
// references into resource locations, loads assets with callbacks, wait objects or sequences, spawns loaded
// templates and releases what was loaded. It also holds the authored references many subsystems read
// (shake presets, layer masks, the gem template, the game scene, skins, environments).
//
// Loads share one table of load handles per resource location for the whole process (it outlives the
// manager, so it survives game-scene reloads). Callbacks run on the main thread, and run inside the load
// call when the asset is already loaded: never assume a callback comes after the call returns.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetLocator.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/LoadHandle.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/seq/Sequence.h"
#include "game/assets/AssetReferenceEnvironment.h"
#include "game/assets/WaitableAsset.h"
#include "game/flow/GameEvent.h"

namespace engine {
class AssetStore;
class Transform;
}  // namespace engine

class CameraShakeImpactData;
class Environment;
class PawnSkinData;
class PoleSkinData;

class AssetManager : public engine::Component {
    SKYSTILT_OBJECT(AssetManager)
public:
    using ResourceLocation = engine::AssetLocator::Location;
    using SpawnCallback = std::function<void(engine::GameObject* instance, int callbackInfo)>;

    /// Camera-shake presets.
    struct ShakesData {
        engine::Ref<CameraShakeImpactData> obstacleHit;
        engine::Ref<CameraShakeImpactData> wallHit;
        engine::Ref<CameraShakeImpactData> takeDamage;
        engine::Ref<CameraShakeImpactData> playerDeath;
        static void Reflect(engine::Reflector<ShakesData>& r);
    };
    /// Physics layer masks (bit 1 << layer).
    struct LayersData {
        int ground = 0;
        int pawns = 0;
        int liquid = 0;
        static void Reflect(engine::Reflector<LayersData>& r);
    };
    /// One entry of the shared load table.
    struct LoadedAsset {
        ResourceLocation location;
        std::shared_ptr<engine::LoadHandle> handle;
    };

    static constexpr const char* DISABLED_HOLDER_NAME = "Disabled";

    static inline engine::Ref<AssetManager> instance;
    /// Every location any manager started to load, by the location's primary key. No reference counts: one
    /// release ends the asset for every user.
    static inline std::map<std::string, LoadedAsset> loadedAssets;

    ShakesData shakes;
    LayersData layers;
    engine::AssetReference gameSceneReference;
    engine::Ref<engine::GameObject> gemPrefab;
    engine::Ref<PawnSkinData> defaultPlayerSkin;
    engine::Ref<PawnSkinData> defaultEnemySkin;
    engine::Ref<PoleSkinData> defaultPoleSkin;
    std::vector<engine::Ref<PawnSkinData>> allPlayerSkins;
    std::vector<engine::Ref<PoleSkinData>> allPoleSkins;
    engine::Ref<Environment> defaultEnvironment;
    std::vector<AssetReferenceEnvironment> environments;
    /// Raised when the store is ready (again on every later Initialize).
    engine::Ref<GameEvents::GameEvent> assetsInitializedEvent;

    void Awake() override;

    // ---- Initialisation ----------------------------------------------------------------------------------

    /// Starts the asset store once and raises assetsInitializedEvent when it is ready; once ready, raises the
    /// event again at once.
    void Initialize();
    bool IsInitialized() const { return isInitialized; }
    bool IsInitializationStarted() const { return isInitializationStarted; }
    /// Initialises the process-wide store if needed; `onComplete` runs at the next main-thread drain, whatever
    /// the outcome.
    static void InitializeStore(std::function<void()> onComplete);
    /// The store every load goes through.
    static engine::AssetStore& Store();

    // ---- Read-only properties ------------------------------------------------------------------------------

    const ShakesData& Shakes() const { return shakes; }
    const LayersData& Layers() const { return layers; }
    engine::GameObject* GemPrefab() const { return gemPrefab.Get(); }
    const engine::AssetReference& GameSceneReference() const { return gameSceneReference; }
    Environment* DefaultEnvironment() const;
    const std::vector<AssetReferenceEnvironment>& Environments() const { return environments; }
    /// Inactive holder for spawns that must not start yet.
    engine::Transform* DisabledTransform() const { return disabledTransform.Get(); }

    // ---- Keys and references --------------------------------------------------------------------------------

    /// Whether any locator of the store knows the key (even without a location).
    static bool ResourceKeyExists(const std::string& key);
    /// The first location of the first locator that finds the key, or nothing.
    static std::optional<ResourceLocation> AssetKeyToLocation(const std::string& key);
    /// Nothing for a reference whose key is not valid.
    static std::optional<ResourceLocation> AssetReferenceToLocation(const engine::AssetReference& assetReference);

    // ---- Loading (T: the requested asset type) ---------------------------------------------------------------

    /// False (logged) when the key resolves to nothing.
    template <class T>
    static bool LoadAsset(const std::string& assetKey, std::function<void(T*)> callback);
    template <class T>
    static bool LoadAsset(const engine::AssetReference& assetReference, std::function<void(T*)> callback);
    /// A wait object; it does not wait (and holds nullptr) when the key resolves to nothing.
    template <class T>
    static std::shared_ptr<WaitableAsset<T>> LoadAsset(const std::string& assetKey);
    template <class T>
    static std::shared_ptr<WaitableAsset<T>> LoadAsset(const engine::AssetReference& assetReference);
    /// A sequence that ends once the callback has run, or at once when the load can't start.
    template <class T>
    static engine::Sequence LoadAssetAsync(std::string assetKey, std::function<void(T*)> callback);
    template <class T>
    static engine::Sequence LoadAssetAsync(engine::AssetReference assetReference, std::function<void(T*)> callback);
    /// Loads every key; assetCallback per loaded item, allLoadedCallback after the last one. Always false.
    template <class T>
    static bool LoadAssets(const std::vector<std::string>& assetKeys,
                           std::function<void(T*, const std::string&)> assetCallback,
                           std::function<void()> allLoadedCallback);
    template <class T>
    static bool LoadAssets(const std::vector<engine::AssetReference>& assetReferences,
                           std::function<void(T*, const engine::AssetReference&)> assetCallback,
                           std::function<void()> allLoadedCallback);

    // Location forms (a null location logs "Couldn't load object with null resource location").
    template <class T>
    static bool LoadAssetByLocation(const ResourceLocation* resourceLocation, std::function<void(T*)> callback);
    template <class T>
    static std::shared_ptr<WaitableAsset<T>> LoadAsset(const ResourceLocation* resourceLocation);
    template <class T>
    static engine::Sequence LoadAssetAsync(const ResourceLocation* resourceLocation, std::function<void(T*)> callback);
    template <class T, class K>
    static bool LoadAssets(const std::vector<std::optional<ResourceLocation>>& resourceLocations,
                           const std::vector<K>& keys, std::function<void(T*, const K&)> assetCallback,
                           std::function<void()> allLoadedCallback);

    /// Calls the callback, if any, with the asset converted to T.
    template <class T>
    static void TryCallCallback(const std::function<void(T*)>& callback, engine::Object* asset);
    /// The asset as a T: itself, or for a component type the component of that type on a template's root;
    /// nullptr when it is neither.
    template <class T>
    static T* ConvertType(engine::Object* obj);

    // ---- Spawning ---------------------------------------------------------------------------------------------

    /// Instantiates a loaded template (under the inactive holder when `spawnDisabled`, else at the scene root)
    /// and hands the instance and `callbackInfo` to the callback. False (logged) when the template is not
    /// loaded yet.
    bool SpawnAsset(const engine::AssetReference& assetReference, SpawnCallback callback, int callbackInfo = -1,
                    bool spawnDisabled = false);
    bool SpawnAsset(const std::string& assetKey, SpawnCallback callback, int callbackInfo = -1,
                    bool spawnDisabled = false);
    bool SpawnAssetByLocation(const ResourceLocation* resourceLocation, SpawnCallback callback, int callbackInfo = -1,
                              bool spawnDisabled = false);

    // ---- Releasing --------------------------------------------------------------------------------------------

    static void UnloadAsset(const engine::AssetReference& assetReference);
    static void UnloadAsset(const std::string& assetAddress);
    static void UnloadAssets(const std::vector<engine::AssetReference>& assetReferences);
    static void UnloadAssets(const std::vector<std::string>& assetAddresses);
    static void UnloadAllLoadedAssets();
    static bool TryUnloadAsset(const ResourceLocation* assetLocation);

    // ---- Scenes -----------------------------------------------------------------------------------------------

    /// Loads a scene asset through the store's scene provider. With `activateOnLoad` false the loaded scene
    /// waits (progress 0.9) until the operation's allowSceneActivation is set. The engine loads without
    /// priorities; `priority` is accepted for the callers' sake. nullptr (logged) for an unusable reference.
    static std::shared_ptr<engine::AsyncOperation> LoadSceneAsync(const engine::AssetReference& sceneReference,
                                                                  engine::SceneManager::LoadSceneMode mode,
                                                                  bool activateOnLoad, int priority);

    // ---- Skins ------------------------------------------------------------------------------------------------

    /// The skin at the remote configuration's index, or the default one when the index is outside the array.
    PawnSkinData* GetCurrentPlayerSkin() const;
    PawnSkinData* GetCurrentEnemySkin() const;
    PoleSkinData* GetCurrentPoleSkin() const;
    /// Index in allPlayerSkins / allPoleSkins of the skin a run wears: the one picked in the save while it
    /// exists and is unlocked, else the remote configuration's (-1 when that is out of range too).
    int CurrentPlayerSkinIndex() const;
    int CurrentPoleSkinIndex() const;
    /// The remote configuration's default is always unlocked; the others once enough levels are completed.
    bool IsPlayerSkinUnlocked(int index) const;
    bool IsPoleSkinUnlocked(int index) const;

    static void Reflect(engine::Reflector<AssetManager>& r);

private:
    struct LoadState {
        bool isLoaded = false;
        bool canBeLoaded = true;
    };

    /// What a load does when its key or reference names no location: logs that and does not start, or goes on
    /// with no location (logged as a null resource location).
    enum class Unresolved { LogAndStop, LoadNull };

    /// The typed core of every load: finds the source's location (a key, a reference or a location), loads it
    /// through the shared table and hands the callback the asset as a T (nullptr when it is not one or did not
    /// load). False when the load did not start.
    template <class T, class Source>
    static bool LoadTyped(const Source& source, std::function<void(T*)> callback, Unresolved unresolved);
    /// The untyped load underneath.
    static bool LoadObjectByLocation(const ResourceLocation* resourceLocation,
                                     std::function<void(engine::Object*)> callback);
    template <class T, class Source>
    static std::shared_ptr<WaitableAsset<T>> LoadWaitable(const Source& source);
    template <class T, class Source>
    static engine::Sequence LoadAssetAsyncRoutine(Source source, std::function<void(T*)> callback);
    /// Every key (or reference) resolved first, then loaded through the location-list form.
    template <class T, class K>
    static bool LoadAssetList(const std::vector<K>& keys, std::function<void(T*, const K&)> assetCallback,
                              std::function<void()> allLoadedCallback);

    static std::optional<ResourceLocation> Locate(const std::string& assetKey) { return AssetKeyToLocation(assetKey); }
    static std::optional<ResourceLocation> Locate(const engine::AssetReference& assetReference) {
        return AssetReferenceToLocation(assetReference);
    }
    static std::optional<ResourceLocation> Locate(const ResourceLocation* resourceLocation) {
        return resourceLocation ? std::optional<ResourceLocation>(*resourceLocation) : std::nullopt;
    }
    static std::optional<ResourceLocation> Locate(const std::optional<ResourceLocation>& resourceLocation) {
        return resourceLocation;
    }
    static const ResourceLocation* Ptr(const std::optional<ResourceLocation>& location) {
        return location ? &*location : nullptr;
    }
    static void LogInvalidKey(const std::string& assetKey);
    static void LogInvalidReference(const engine::AssetReference& assetReference);
    static void LogUnresolved(const std::string& assetKey) { LogInvalidKey(assetKey); }
    static void LogUnresolved(const engine::AssetReference& assetReference) { LogInvalidReference(assetReference); }
    void RaiseInitialized();

    bool isInitialized = false;
    bool isInitializationStarted = false;
    engine::Ref<engine::Transform> disabledTransform;
};

#include "game/assets/detail/AssetManagerDetail.h"
