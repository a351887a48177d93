/*
 * The first preloader to be enabled copies each template, treats the copy as disposeType says, and
 * then sets a static flag that turns later OnEnable calls into no-ops. That flag and the asset
 * manager's loaded list are statics that outlive their objects, so two registrations at the end
 * give the engine callbacks that clear them.
 */
#include "game/assets/AssetPreloader.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Transform.h"
#include "game/assets/AssetManager.h"
#include "game/util/GO.h"

void AssetPreloader::OnEnable() {
    if (assetsLoaded) return;
    engine::GameObject* holder = engine::GameObject::Create(HOLDER_NAME, &GetGameObject());
    for (const engine::Ref<engine::GameObject>& entry : prefabs) {
        engine::GameObject* original = entry.Get();
        if (original == nullptr) continue;
        const bool wasActive = original->ActiveSelf();
        // The callback switches the copy off, so KeepOriginalState below has to put back the state
        // read from the template.
        engine::GameObject* copy = Kelvaro::Misc::GO::Instantiate<engine::GameObject>(
            original, [](engine::GameObject* c) { c->SetActive(false); });
        if (copy == nullptr) continue;
        if (holder != nullptr) copy->GetTransform().SetParent(&holder->GetTransform());
        switch (disposeType) {
            case DisposeType::Disable:
                copy->SetActive(false);
                break;
            case DisposeType::Destroy:
                engine::Destroy(copy);
                break;
            case DisposeType::KeepOriginalState:
                copy->SetActive(wasActive);
                break;
        }
    }
    engine::DontDestroyOnLoad(&GetGameObject());
    // Set even when the list is empty or holds only null entries, so such a preloader still uses
    // up the one warm-up.
    assetsLoaded = true;
}

void AssetPreloader::Reflect(engine::Reflector<AssetPreloader>& r) {
    r.Base<engine::Component>();
    r.Field("prefabs", &AssetPreloader::prefabs);
    r.Field("disposeType", &AssetPreloader::disposeType);
}

SKYSTILT_REGISTER_TYPE(AssetPreloader)

namespace {
// Without this reset the flag would stay true and no later preloader would do its work.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "AssetPreloader",
                                                      [] { AssetPreloader::assetsLoaded = false; });
// The manager's record of what the preloader and the level loaded.
const engine::StaticResets::Registration ASSET_MANAGER_RESET(engine::StaticResets::Layer::Game, "AssetManager",
                                                             [] { AssetManager::loadedAssets.clear(); });
}  // namespace
