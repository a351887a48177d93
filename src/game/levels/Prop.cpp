/*
 * Swaps a prop's look for the skin its environment offers under the prop's key, then applies
 * material overrides. SetSkin settles on an environment, replaces the skin instance only if the
 * template differs, and repaints the renderers on each successful pass. ClearSkin undoes the swap
 * and is also the first step of a replacement.
 */
#include "game/levels/Prop.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/assets/AssetManager.h"
#include "game/levels/EnvironmentManager.h"
#include "game/levels/PropSkin.h"

void Prop::SetSkin(Environment* environment) {
    if (environment == nullptr) {
        if (EnvironmentManager* manager = EnvironmentManager::instance.Get())
            environment = manager->currentEnvironment.Get();
    }
    if (environment == nullptr) {
        if (AssetManager* assets = AssetManager::instance.Get()) environment = assets->DefaultEnvironment();
    }
    if (environment == nullptr) {
        engine::Log::Error("Environment not found!");
        return;
    }
    PropSkin* skin = environment->GetPropSkin(propSkinKey);
    // Without a skin for this key the prop keeps its present look, and the material steps below do
    // not run.
    if (skin == nullptr) return;

    // When the same template is already applied, its instance is kept and only the materials are
    // set again.
    if (!propSkinPrefab || propSkinPrefab.Get() != skin) {
        // Must come before the default look is hidden, because ClearSkin switches that look back
        // on.
        ClearSkin();
        engine::GameObject* parent = &GetGameObject();
        if (engine::GameObject* defaultLook = defaultPropSkinObj.Get()) {
            // The skin becomes a sibling of the default look, so it does not sit under the object
            // that is switched off next.
            if (engine::Transform* p = defaultLook->GetTransform().GetParent()) parent = &p->GetGameObject();
            defaultLook->SetActive(false);
        }
        propSkinPrefab = skin;
        propSkinInstance = engine::Instantiate(skin, parent, false);
    }
    if (engine::Material* material = staticMeshMaterial.Get()) {
        for (engine::MeshRenderer* renderer : GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
            renderer->SetSharedMaterial(material);
    }
    // Runs after the static material, so treadmill renderers covered by both end up with the
    // treadmill material.
    if (propType == Environment::PropType::Treadmill) {
        if (PropSkin* applied = propSkinInstance.Get()) {
            engine::Material* treadmill = environment->ground.treadmillMaterial.Get();
            for (const engine::Ref<engine::MeshRenderer>& renderer : applied->propRenderers.tredmillRenderers)
                if (renderer && treadmill) renderer->SetSharedMaterial(treadmill);
        }
    }
}

void Prop::ClearSkin() {
    // Destroyed at once, so the old instance is gone before SetSkin creates its successor.
    if (PropSkin* instance = propSkinInstance.Get()) engine::DestroyImmediate(&instance->GetGameObject());
    propSkinInstance = nullptr;
    if (engine::GameObject* defaultLook = defaultPropSkinObj.Get())
        defaultLook->SetActive(true);
    else
        engine::Log::Error("Prop has no default prop skin object assigned (" + GetGameObject().GetName() + ")");
    propSkinPrefab = nullptr;
}

void Prop::Reflect(engine::Reflector<Prop>& r) {
    r.Base<engine::Component>();
    r.Field("propSkinKey", &Prop::propSkinKey);
    r.Field("staticMeshMaterial", &Prop::staticMeshMaterial);
    r.Field("defaultPropSkinObj", &Prop::defaultPropSkinObj);
    r.Field("propType", &Prop::propType);
}

SKYSTILT_REGISTER_TYPE(Prop)
