/*
 * Turns typed asset requests into untyped loads and brings the arriving object back as a T*.
 * LoadTyped finds the location, wraps the caller's callback and passes both to
 * LoadObjectByLocation; on arrival TryCallCallback runs ConvertType and then the callback. Wait
 * objects and sequences share a LoadState with that callback: canBeLoaded holds what LoadTyped
 * returned, isLoaded is set on arrival. List loads share a countdown instead. This state is on the
 * heap because the callback can run after the function that started the load has returned.
 */
#pragma once
// Template bodies of AssetManager's loads; included at the end of AssetManager.h. Every form goes through
// LoadTyped: the key and reference forms with a callback log an unknown name and do not start, the wait-object,
// sequence and list forms go on with no location, which the untyped load logs.
#include <optional>
#include <string>
#include <type_traits>

#include "game/assets/AssetManager.h"

// Tries the object itself as T first; when T is a component type, a loaded GameObject then gives
// its component of that type. So a caller can ask for a component by the key of the object that
// carries it. A mismatch gives nullptr.
template <class T>
T* AssetManager::ConvertType(engine::Object* obj) {
    if (obj == nullptr) return nullptr;
    if (T* t = dynamic_cast<T*>(obj)) return t;
    if constexpr (std::is_base_of_v<engine::Component, T>) {
        if (auto* go = dynamic_cast<engine::GameObject*>(obj)) return go->GetComponent<T>();
    }
    return nullptr;
}

// A null asset and an object of the wrong type look the same to the callback: it is called with
// nullptr for both.
template <class T>
void AssetManager::TryCallCallback(const std::function<void(T*)>& callback, engine::Object* asset) {
    if (callback) callback(ConvertType<T>(asset));
}

// Returns false when an unknown name stops the load, and otherwise whatever LoadObjectByLocation
// returns. After such a stop the callback is never called.
template <class T, class Source>
bool AssetManager::LoadTyped(const Source& source, std::function<void(T*)> callback, Unresolved unresolved) {
    const std::optional<ResourceLocation> location = Locate(source);
    // Only name sources can reach LogUnresolved. For a location source the branch is dropped at
    // compile time, so an empty location goes on to the load.
    if constexpr (std::is_same_v<Source, std::string> || std::is_same_v<Source, engine::AssetReference>) {
        if (!location && unresolved == Unresolved::LogAndStop) {
            LogUnresolved(source);
            return false;
        }
    }
    std::function<void(engine::Object*)> untyped;
    // Without a callback `untyped` stays empty, so the load is not given a wrapper that has
    // nothing to call.
    if (callback)
        untyped = [callback = std::move(callback)](engine::Object* asset) { TryCallCallback<T>(callback, asset); };
    return LoadObjectByLocation(Ptr(location), std::move(untyped));
}

// ---- Callback forms -------------------------------------------------------------------------------------------

template <class T>
bool AssetManager::LoadAssetByLocation(const ResourceLocation* resourceLocation, std::function<void(T*)> callback) {
    return LoadTyped<T>(resourceLocation, std::move(callback), Unresolved::LoadNull);
}

template <class T>
bool AssetManager::LoadAsset(const std::string& assetKey, std::function<void(T*)> callback) {
    return LoadTyped<T>(assetKey, std::move(callback), Unresolved::LogAndStop);
}

template <class T>
bool AssetManager::LoadAsset(const engine::AssetReference& assetReference, std::function<void(T*)> callback) {
    return LoadTyped<T>(assetReference, std::move(callback), Unresolved::LogAndStop);
}

// ---- Wait objects -----------------------------------------------------------------------------------------------

template <class T, class Source>
std::shared_ptr<WaitableAsset<T>> AssetManager::LoadWaitable(const Source& source) {
    auto state = std::make_shared<LoadState>();
    auto waitable = std::make_shared<WaitableAsset<T>>();
    // Holds the waiter only while a load has started and has not arrived. A refused load leaves
    // canBeLoaded false, which ends the wait at once.
    waitable->waitWhileFunc = [state] { return state->canBeLoaded && !state->isLoaded; };
    // The pending load refers to the wait object weakly, so it does not keep it alive. If the
    // caller has dropped it, arrival only marks the state.
    std::weak_ptr<WaitableAsset<T>> weak = waitable;
    std::function<void(T*)> arrived = [state, weak](T* asset) {
        state->isLoaded = true;
        if (auto w = weak.lock()) w->SetResult(asset);
    };
    // The callback may already run inside this call. isLoaded is then true before canBeLoaded is
    // set, and no wait begins.
    state->canBeLoaded = LoadTyped<T>(source, std::move(arrived), Unresolved::LoadNull);
    return waitable;
}

template <class T>
std::shared_ptr<WaitableAsset<T>> AssetManager::LoadAsset(const ResourceLocation* resourceLocation) {
    return LoadWaitable<T>(resourceLocation);
}

template <class T>
std::shared_ptr<WaitableAsset<T>> AssetManager::LoadAsset(const std::string& assetKey) {
    return LoadWaitable<T>(assetKey);
}

template <class T>
std::shared_ptr<WaitableAsset<T>> AssetManager::LoadAsset(const engine::AssetReference& assetReference) {
    return LoadWaitable<T>(assetReference);
}

// ---- Sequences --------------------------------------------------------------------------------------------------

template <class T, class Source>
engine::Sequence AssetManager::LoadAssetAsyncRoutine(Source source, std::function<void(T*)> callback) {
    // The source and the callback are taken by value, so the coroutine owns them while it is
    // suspended.
    auto state = std::make_shared<LoadState>();
    std::function<void(T*)> arrived = [state, callback](T* asset) {
        state->isLoaded = true;
        if (callback) callback(asset);
    };
    state->canBeLoaded = LoadTyped<T>(source, std::move(arrived), Unresolved::LoadNull);
    // Nothing is left to wait for when the load was refused or the asset has already arrived.
    if (!state->canBeLoaded || state->isLoaded) co_return;
    engine::WaitUntil loaded{[state] { return state->isLoaded || !state->canBeLoaded; }};
    co_await std::move(loaded);
}

template <class T>
engine::Sequence AssetManager::LoadAssetAsync(const ResourceLocation* resourceLocation,
                                              std::function<void(T*)> callback) {
    // Not a coroutine itself: Locate runs during the call, and the sequence receives its result
    // instead of the caller's pointer.
    return LoadAssetAsyncRoutine<T>(Locate(resourceLocation), std::move(callback));
}

template <class T>
engine::Sequence AssetManager::LoadAssetAsync(std::string assetKey, std::function<void(T*)> callback) {
    // Resolved when the sequence runs, not when it is made.
    co_await LoadAssetAsyncRoutine<T>(std::move(assetKey), std::move(callback));
}

template <class T>
engine::Sequence AssetManager::LoadAssetAsync(engine::AssetReference assetReference, std::function<void(T*)> callback) {
    co_await LoadAssetAsyncRoutine<T>(std::move(assetReference), std::move(callback));
}

// ---- Lists ------------------------------------------------------------------------------------------------------

template <class T, class K>
bool AssetManager::LoadAssets(const std::vector<std::optional<ResourceLocation>>& resourceLocations,
                              const std::vector<K>& keys, std::function<void(T*, const K&)> assetCallback,
                              std::function<void()> allLoadedCallback) {
    // Starts at the full count before any load begins, so an asset that arrives at once cannot
    // report completion early: 3 entries go 3, 2, 1, 0, and only the last step calls
    // allLoadedCallback. An empty list calls neither callback.
    auto remainingToLoad = std::make_shared<int>(static_cast<int>(resourceLocations.size()));
    for (std::size_t i = 0; i < resourceLocations.size(); ++i) {
        // The key is copied into the lambda because `keys` may be gone when the asset arrives.
        // Entries beyond the end of `keys` get a default key.
        K key = i < keys.size() ? keys[i] : K{};
        std::function<void(T*)> arrived = [remainingToLoad, key, assetCallback, allLoadedCallback](T* asset) {
            --*remainingToLoad;
            // The asset is delivered before completion is checked, so allLoadedCallback comes
            // after the last assetCallback.
            if (assetCallback) assetCallback(asset, key);
            if (*remainingToLoad <= 0 && allLoadedCallback) allLoadedCallback();
        };
        if (!LoadTyped<T>(resourceLocations[i], std::move(arrived), Unresolved::LoadNull)) {
            // A refused load is counted here, since otherwise one such entry would hold back
            // allLoadedCallback for the whole list.
            --*remainingToLoad;
            if (*remainingToLoad <= 0 && allLoadedCallback) allLoadedCallback();
        }
    }
    return false;
}

template <class T, class K>
bool AssetManager::LoadAssetList(const std::vector<K>& keys, std::function<void(T*, const K&)> assetCallback,
                                 std::function<void()> allLoadedCallback) {
    std::vector<std::optional<ResourceLocation>> locations;
    locations.reserve(keys.size());
    // Adds one element for each key, found or not, so that locations[i] and keys[i] stay a pair.
    // All keys are resolved before the first load starts.
    for (const K& key : keys) locations.push_back(Locate(key));
    return LoadAssets<T, K>(locations, keys, std::move(assetCallback), std::move(allLoadedCallback));
}

template <class T>
bool AssetManager::LoadAssets(const std::vector<std::string>& assetKeys,
                              std::function<void(T*, const std::string&)> assetCallback,
                              std::function<void()> allLoadedCallback) {
    return LoadAssetList<T, std::string>(assetKeys, std::move(assetCallback), std::move(allLoadedCallback));
}

template <class T>
bool AssetManager::LoadAssets(const std::vector<engine::AssetReference>& assetReferences,
                              std::function<void(T*, const engine::AssetReference&)> assetCallback,
                              std::function<void()> allLoadedCallback) {
    return LoadAssetList<T, engine::AssetReference>(assetReferences, std::move(assetCallback),
                                                    std::move(allLoadedCallback));
}
