/*
 * Holds the authored look of a level and passes it to the environment manager, which does the
 * actual rendering changes. Apply prepares a private treadmill material and then hands this asset
 * over; IsCurrent asks the manager whether it is still the one in use. GetPropSkin picks a skin
 * for a prop by key, at random where several share it. The Reflect functions name the fields that
 * are authored.
 */
#include "game/levels/Environment.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/levels/EnvironmentManager.h"
#include "game/levels/PropSkin.h"

void Environment::FogSettings::Reflect(engine::Reflector<FogSettings>& r) {
    r.Field("enabled", &FogSettings::enabled);
    r.Field("gradient", &FogSettings::gradient);
    r.Field("mode", &FogSettings::mode);
    r.Field("startDistance", &FogSettings::startDistance);
    r.Field("endDistance", &FogSettings::endDistance);
    r.Field("radialStartDistance", &FogSettings::radialStartDistance);
    r.Field("radialEndDistance", &FogSettings::radialEndDistance);
}

// treadmillMaterial is left out on purpose: it refers to the copy Apply makes at run time, while
// treadmillMaterialRef is the authored source.
void Environment::GroundSettings::Reflect(engine::Reflector<GroundSettings>& r) {
    r.Field("depth", &GroundSettings::depth);
    r.Field("fogHeight", &GroundSettings::fogHeight);
    r.Field("fogSharpness", &GroundSettings::fogSharpness);
    r.Field("fogDistance", &GroundSettings::fogDistance);
    r.Field("treadmillMaterialRef", &GroundSettings::treadmillMaterialRef);
}

void Environment::LightingSettings::Reflect(engine::Reflector<LightingSettings>& r) {
    r.Field("color", &LightingSettings::color);
    r.Field("rotation", &LightingSettings::rotation);
    r.Field("intensity", &LightingSettings::intensity);
    r.Field("shadows", &LightingSettings::shadows);
    r.Field("ambientColor", &LightingSettings::ambientColor);
}

void Environment::Apply() {
    EnvironmentManager* manager = EnvironmentManager::instance.Get();
    if (manager == nullptr) {
        engine::Log::Error("No Environment Manager found! Can't apply this environment theme (" + GetName() + ")");
        return;
    }
    // Cloning keeps run-time changes to the material away from the shared asset. The shared
    // pointer owns the clone and ground.treadmillMaterial merely refers to it, so both are
    // replaced together on a repeated Apply. This precedes ApplyEnvironment so that code run from
    // there finds the new copy.
    if (const engine::Material* source = ground.treadmillMaterialRef.Get()) {
        treadmillMaterialCopy = std::shared_ptr<engine::Material>(source->Clone());
        ground.treadmillMaterial = treadmillMaterialCopy.get();
    }
    manager->ApplyEnvironment(this);
}

bool Environment::IsCurrent() const {
    const EnvironmentManager* manager = EnvironmentManager::instance.Get();
    if (manager == nullptr) {
        engine::Log::Error("There's no Environment manager!");
        return false;
    }
    // Compares identity, not content: another asset with equal settings is not current.
    return manager->currentEnvironment.Get() == this;
}

PropSkin* Environment::GetPropSkin(const std::string& propSkinKey) const {
    if (propSkins.empty()) {
        engine::Log::Error("Environment theme has no prop skins assigned!");
        return nullptr;
    }
    std::vector<PropSkin*> candidates;
    for (const engine::Ref<PropSkin>& ref : propSkins) {
        PropSkin* skin = ref.Get();
        if (skin != nullptr && skin->propSkinKey == propSkinKey) candidates.push_back(skin);
    }
    // Each matching entry has its own place in the draw, so a skin listed twice counts twice.
    // Three matches give Range(0, 3), whose result is used directly as an index, so the upper
    // bound has to be exclusive. A key without matches leaves the shared generator untouched.
    if (!candidates.empty()) return candidates[engine::Random::Shared().Range(0, static_cast<int>(candidates.size()))];
    // The flag silences just this message; an empty skin list is logged regardless.
    if (!ignoreMissingPropSkinLogs)
        engine::Log::Error("Environment theme has no prop skin assigned with such key (" + propSkinKey + ")!");
    return nullptr;
}

void Environment::Reflect(engine::Reflector<Environment>& r) {
    r.Base<engine::DataAsset>();
    r.Field("propSkins", &Environment::propSkins);
    r.Field("fog", &Environment::fog);
    r.Field("ground", &Environment::ground);
    r.Field("lighting", &Environment::lighting);
    r.Field("progressionTargetIcon", &Environment::progressionTargetIcon);
    r.Field("ignoreMissingPropSkinLogs", &Environment::ignoreMissingPropSkinLogs);
    r.Field("apply", &Environment::apply);
}

SKYSTILT_REGISTER_TYPE(Environment)
