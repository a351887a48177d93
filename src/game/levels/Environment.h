#pragma once
// The look of a level: fog and background gradient, ground shading values, sun and ambient light, and
// the prop skins that dress the patterns' props. Applied through the environment manager.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Gradient.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Sprite.h"

class PropSkin;

class Environment : public engine::DataAsset {
    SKYSTILT_OBJECT(Environment)
public:
    enum class PropType : int32_t { Default = 0, Treadmill = 1 };

    struct FogSettings {
        bool enabled = true;
        /// Fog and background colour over the runner's progress through the level.
        engine::Gradient gradient;
        engine::RenderSettings::FogMode mode = engine::RenderSettings::FogMode::Linear;
        float startDistance = 25.0f;
        float endDistance = 250.0f;
        float radialStartDistance = 30.0f;
        float radialEndDistance = 45.0f;
        static void Reflect(engine::Reflector<FogSettings>& r);
    };
    struct GroundSettings {
        float depth = 5.0f;
        float fogHeight = 0.3f;
        float fogSharpness = 0.1f;
        float fogDistance = 50.0f;
        engine::Ref<engine::Material> treadmillMaterialRef;
        /// Copy of treadmillMaterialRef made when the environment is applied (treadmill props use it).
        engine::Ref<engine::Material> treadmillMaterial;
        static void Reflect(engine::Reflector<GroundSettings>& r);
    };
    struct LightingSettings {
        engine::Color color = engine::Color::White();
        /// Sun rotation, Euler degrees.
        engine::Vector3 rotation{50.0f, 330.0f, 0.0f};
        float intensity = 0.55f;
        /// Authored; not applied.
        engine::Color shadows{0.0f, 0.0f, 0.0f, 50.0f / 255.0f};
        engine::Color ambientColor = engine::Color::White();
        static void Reflect(engine::Reflector<LightingSettings>& r);
    };

    std::vector<engine::Ref<PropSkin>> propSkins;
    FogSettings fog;
    GroundSettings ground;
    LightingSettings lighting;
    engine::Ref<engine::Sprite> progressionTargetIcon;
    bool ignoreMissingPropSkinLogs = false;
    /// Authoring switch; not used at run time.
    bool apply = false;

    /// Copies the treadmill material and has the environment manager apply this environment.
    void Apply();
    /// Whether the environment manager's current environment is this one.
    bool IsCurrent() const;
    /// One of the skins whose key is exactly `propSkinKey` (drawn with the shared generator), or nullptr.
    PropSkin* GetPropSkin(const std::string& propSkinKey) const;

    static void Reflect(engine::Reflector<Environment>& r);

private:
    std::shared_ptr<engine::Material> treadmillMaterialCopy;
};
