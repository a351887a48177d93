#include "game/assets/AssetManager.h"

#include <string_view>
#include <utility>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Transform.h"
#include "game/camera/CameraShakeImpactData.h"
#include "game/flow/GameEvent.h"
#include "game/flow/Save.h"
#include "game/levels/Environment.h"
#include "game/pawn/PawnSkinData.h"
#include "game/pawn/PoleSkinData.h"
#include "game/sdk/Tribbon.h"

namespace {

template <class T>
T* SkinAt(const std::vector<engine::Ref<T>>& skins, int index, const engine::Ref<T>& fallback) {
    if (index >= 0 && index < static_cast<int>(skins.size())) return skins[static_cast<std::size_t>(index)].Get();
    return fallback.Get();
}

template <class T>
bool SkinUnlocked(const std::vector<engine::Ref<T>>& skins, int index, int remoteDefault) {
    if (index < 0 || index >= static_cast<int>(skins.size()) || !skins[static_cast<std::size_t>(index)]) return false;
    return index == remoteDefault ||
           skins[static_cast<std::size_t>(index)]->info.IsUnlocked(Save::gameData.currentLevel);
}

template <class T>
int ChosenSkinIndex(const std::vector<engine::Ref<T>>& skins, int chosen, int remoteDefault, const char* kind) {
    if (chosen >= 0) {
        if (SkinUnlocked(skins, chosen, remoteDefault)) return chosen;
        engine::Log::Warning("The saved {0} skin {1} is missing or still locked; the default skin is worn", kind,
                             chosen);
    }
    return remoteDefault;
}

}  // namespace

void AssetManager::Awake() {
    instance = this;
    engine::GameObject* holder = engine::GameObject::Create(DISABLED_HOLDER_NAME, &GetGameObject(), false);
    if (holder != nullptr) disabledTransform = &holder->GetTransform();
}

// ---- Initialisation ---------------------------------------------------------------------------------------

engine::AssetStore& AssetManager::Store() { return engine::AssetStore::Shared(); }

void AssetManager::InitializeStore(std::function<void()> onComplete) {
    engine::AssetStore& store = Store();
    if (!store.IsInitialized()) store.Initialize();  // a missing catalogue is logged by the store
    // The store answers between frames, like its loads, so callers never see completion inside the request.
    if (onComplete) engine::MainThread::Post(std::move(onComplete));
}

void AssetManager::Initialize() {
    if (isInitialized) {
        RaiseInitialized();
        return;
    }
    if (isInitializationStarted) return;
    isInitializationStarted = true;
    engine::Ref<AssetManager> self(this);
    InitializeStore([self] {
        AssetManager* manager = self.Get();
        if (manager == nullptr) return;
        manager->isInitialized = true;
        manager->RaiseInitialized();
    });
}

void AssetManager::RaiseInitialized() {
    if (GameEvents::GameEvent* event = assetsInitializedEvent.Get()) event->Raise();
}

// ---- Keys and references ----------------------------------------------------------------------------------

bool AssetManager::ResourceKeyExists(const std::string& key) { return Store().KeyExists(key); }

std::optional<AssetManager::ResourceLocation> AssetManager::AssetKeyToLocation(const std::string& key) {
    std::vector<ResourceLocation> found = Store().Locate(key);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

std::optional<AssetManager::ResourceLocation> AssetManager::AssetReferenceToLocation(
    const engine::AssetReference& assetReference) {
    if (!assetReference.IsSet()) return std::nullopt;
    return AssetKeyToLocation(assetReference.Key());
}

void AssetManager::LogInvalidKey(const std::string& assetKey) {
    engine::Log::Error(std::string_view("Invalid asset key specified: " + engine::AssetStore::DisplayKey(assetKey)));
}

void AssetManager::LogInvalidReference(const engine::AssetReference& assetReference) {
    engine::Log::Error("Invalid asset reference specified: {0}",
                       engine::AssetStore::DisplayKey(assetReference.ToString()));
}

// ---- Loading ------------------------------------------------------------------------------------------------

bool AssetManager::LoadObjectByLocation(const ResourceLocation* resourceLocation,
                                        std::function<void(engine::Object*)> callback) {
    if (resourceLocation == nullptr) {
        engine::Log::Error("Couldn't load object with null resource location");
        return false;
    }
    std::shared_ptr<engine::LoadHandle> handle;
    if (auto it = loadedAssets.find(resourceLocation->primaryKey); it != loadedAssets.end()) {
        handle = it->second.handle;
    } else {
        handle = Store().LoadAsync(*resourceLocation);
        // Entered before completion, so a second request made while this one is pending shares it.
        loadedAssets[resourceLocation->primaryKey] = LoadedAsset{*resourceLocation, handle};
    }
    // The outcome is not examined: a failed load hands nullptr to the callback. Completed runs the callback
    // inside this call when the handle is already done.
    if (callback) handle->Completed([callback = std::move(callback)](engine::LoadHandle& h) { callback(h.Result()); });
    return true;
}

// ---- Spawning -------------------------------------------------------------------------------------------------

bool AssetManager::SpawnAsset(const engine::AssetReference& assetReference, SpawnCallback callback, int callbackInfo,
                              bool spawnDisabled) {
    std::optional<ResourceLocation> location = AssetReferenceToLocation(assetReference);
    if (!location) {
        LogInvalidReference(assetReference);
        return false;
    }
    return SpawnAssetByLocation(&*location, std::move(callback), callbackInfo, spawnDisabled);
}

bool AssetManager::SpawnAsset(const std::string& assetKey, SpawnCallback callback, int callbackInfo,
                              bool spawnDisabled) {
    std::optional<ResourceLocation> location = AssetKeyToLocation(assetKey);
    if (!location) {
        LogInvalidKey(assetKey);
        return false;
    }
    return SpawnAssetByLocation(&*location, std::move(callback), callbackInfo, spawnDisabled);
}

bool AssetManager::SpawnAssetByLocation(const ResourceLocation* resourceLocation, SpawnCallback callback,
                                        int callbackInfo, bool spawnDisabled) {
    if (resourceLocation == nullptr) {
        engine::Log::Error("Couldn't spawn asset with null resource location");
        return false;
    }
    const std::string shownKey = engine::AssetStore::DisplayKey(resourceLocation->primaryKey);
    auto it = loadedAssets.find(resourceLocation->primaryKey);
    if (it == loadedAssets.end()) {
        engine::Log::Error(std::string_view("Asset you are trying to spawn has not been loaded: " + shownKey));
        return false;
    }
    if (!it->second.handle->IsDone()) {
        engine::Log::Error(std::string_view("Asset you are trying to spawn is still loading: " + shownKey));
        return false;
    }
    engine::GameObject* parent = nullptr;
    if (spawnDisabled)
        if (engine::Transform* holder = disabledTransform.Get()) parent = &holder->GetGameObject();
    std::shared_ptr<engine::LoadHandle> spawn = Store().InstantiateAsync(resourceLocation->primaryKey, parent);
    spawn->Completed([callback = std::move(callback), callbackInfo](engine::LoadHandle& h) {
        if (callback) callback(h.ResultAs<engine::GameObject>(), callbackInfo);
    });
    return true;
}

// ---- Releasing ------------------------------------------------------------------------------------------------

bool AssetManager::TryUnloadAsset(const ResourceLocation* assetLocation) {
    if (assetLocation == nullptr) return false;
    auto it = loadedAssets.find(assetLocation->primaryKey);
    if (it == loadedAssets.end()) return false;
    std::shared_ptr<engine::LoadHandle> handle = std::move(it->second.handle);
    loadedAssets.erase(it);
    if (handle) handle->Release();
    return true;
}

void AssetManager::UnloadAsset(const engine::AssetReference& assetReference) {
    if (!TryUnloadAsset(Ptr(AssetReferenceToLocation(assetReference))))
        engine::Log::Error("Couldn't unload asset reference: {0}",
                           engine::AssetStore::DisplayKey(assetReference.ToString()));
}

void AssetManager::UnloadAsset(const std::string& assetAddress) {
    if (!TryUnloadAsset(Ptr(AssetKeyToLocation(assetAddress))))
        engine::Log::Error(
            std::string_view("Couldn't unload asset with key: " + engine::AssetStore::DisplayKey(assetAddress)));
}

void AssetManager::UnloadAssets(const std::vector<engine::AssetReference>& assetReferences) {
    for (const engine::AssetReference& reference : assetReferences) UnloadAsset(reference);
}

void AssetManager::UnloadAssets(const std::vector<std::string>& assetAddresses) {
    for (const std::string& address : assetAddresses) UnloadAsset(address);
}

void AssetManager::UnloadAllLoadedAssets() {
    // Released from a moved-out copy: a release may lead to new loads, which then start a fresh table.
    std::map<std::string, LoadedAsset> released = std::move(loadedAssets);
    loadedAssets.clear();
    for (auto& [key, entry] : released)
        if (entry.handle) entry.handle->Release();
}

// ---- Scenes ---------------------------------------------------------------------------------------------------

std::shared_ptr<engine::AsyncOperation> AssetManager::LoadSceneAsync(const engine::AssetReference& sceneReference,
                                                                     engine::SceneManager::LoadSceneMode mode,
                                                                     bool activateOnLoad, int priority) {
    (void)priority;
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr || !sceneReference.IsSet()) {
        LogInvalidReference(sceneReference);
        return nullptr;
    }
    std::shared_ptr<engine::AsyncOperation> op = engine->Scenes().LoadSceneAsync(sceneReference.Key(), mode);
    // Set before the next async phase, which is the first chance the scene has to activate.
    op->allowSceneActivation = activateOnLoad;
    return op;
}

// ---- Skins ----------------------------------------------------------------------------------------------------

Environment* AssetManager::DefaultEnvironment() const { return defaultEnvironment.Get(); }

PawnSkinData* AssetManager::GetCurrentPlayerSkin() const {
    return SkinAt(allPlayerSkins, CurrentPlayerSkinIndex(), defaultPlayerSkin);
}

PawnSkinData* AssetManager::GetCurrentEnemySkin() const { return defaultEnemySkin.Get(); }

PoleSkinData* AssetManager::GetCurrentPoleSkin() const {
    return SkinAt(allPoleSkins, CurrentPoleSkinIndex(), defaultPoleSkin);
}

bool AssetManager::IsPlayerSkinUnlocked(int index) const {
    return SkinUnlocked(allPlayerSkins, index, Tribbon::remoteConfig.defaultPlayerSkin);
}

bool AssetManager::IsPoleSkinUnlocked(int index) const {
    return SkinUnlocked(allPoleSkins, index, Tribbon::remoteConfig.defaultPoleSkin);
}

int AssetManager::CurrentPlayerSkinIndex() const {
    return ChosenSkinIndex(allPlayerSkins, Save::gameData.selectedPlayerSkin, Tribbon::remoteConfig.defaultPlayerSkin,
                           "runner");
}

int AssetManager::CurrentPoleSkinIndex() const {
    return ChosenSkinIndex(allPoleSkins, Save::gameData.selectedPoleSkin, Tribbon::remoteConfig.defaultPoleSkin,
                           "pole");
}

// ---- Reflection -----------------------------------------------------------------------------------------------

void AssetManager::ShakesData::Reflect(engine::Reflector<ShakesData>& r) {
    r.Field("obstacleHit", &ShakesData::obstacleHit);
    r.Field("wallHit", &ShakesData::wallHit);
    r.Field("takeDamage", &ShakesData::takeDamage);
    r.Field("playerDeath", &ShakesData::playerDeath);
}

void AssetManager::LayersData::Reflect(engine::Reflector<LayersData>& r) {
    r.Field("ground", &LayersData::ground);
    r.Field("pawns", &LayersData::pawns);
    r.Field("liquid", &LayersData::liquid);
}

void AssetManager::Reflect(engine::Reflector<AssetManager>& r) {
    r.Base<engine::Component>();
    r.Field("shakes", &AssetManager::shakes);
    r.Field("layers", &AssetManager::layers);
    r.Field("gameSceneReference", &AssetManager::gameSceneReference);
    r.Field("gemPrefab", &AssetManager::gemPrefab);
    r.Field("defaultPlayerSkin", &AssetManager::defaultPlayerSkin);
    r.Field("defaultEnemySkin", &AssetManager::defaultEnemySkin);
    r.Field("defaultPoleSkin", &AssetManager::defaultPoleSkin);
    r.Field("allPlayerSkins", &AssetManager::allPlayerSkins);
    r.Field("allPoleSkins", &AssetManager::allPoleSkins);
    r.Field("defaultEnvironment", &AssetManager::defaultEnvironment);
    r.Field("environments", &AssetManager::environments);
    r.Field("assetsInitializedEvent", &AssetManager::assetsInitializedEvent);
    r.Method("Initialize", &AssetManager::Initialize);
}

SKYSTILT_REGISTER_TYPE(AssetManager)

namespace {
// The record of what the preloader and the level loaded.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "AssetManager",
                                                      [] { AssetManager::loadedAssets.clear(); });
}  // namespace
