#pragma once
// A piece of decoration whose look comes from the environment: SetSkin swaps the default look for an
// instance of the environment's skin with the same key.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "game/levels/Environment.h"

class PropSkin;

class Prop : public engine::Component {
    SKYSTILT_OBJECT(Prop)
public:
    std::string propSkinKey;
    /// Optional: forced onto every mesh renderer of the prop.
    engine::Ref<engine::Material> staticMeshMaterial;
    /// The look used when no environment skin is applied.
    engine::Ref<engine::GameObject> defaultPropSkinObj;
    Environment::PropType propType = Environment::PropType::Default;
    /// The environment skin template currently applied (none when cleared), and its instance.
    engine::Ref<PropSkin> propSkinPrefab;
    engine::Ref<PropSkin> propSkinInstance;

    /// Applies the environment's skin for propSkinKey (nullptr: the current, else the default environment).
    void SetSkin(Environment* environment);
    /// Removes the applied skin and shows the default look again.
    void ClearSkin();

    static void Reflect(engine::Reflector<Prop>& r);
};
