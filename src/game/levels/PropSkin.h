#pragma once
// Root component of a prop skin template: the environment-dependent look of a prop.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

class PropSkin : public engine::Component {
    SKYSTILT_OBJECT(PropSkin)
public:
    struct PropRenderers {
        /// Renderers that carry the environment's treadmill material.
        std::vector<engine::Ref<engine::MeshRenderer>> tredmillRenderers;
        static void Reflect(engine::Reflector<PropRenderers>& r);
    };

    std::string propSkinKey;
    PropRenderers propRenderers;

    static void Reflect(engine::Reflector<PropSkin>& r);
};
