#pragma once
// Gives the mesh renderer on its object a shared material of one colour, made once per colour and shader
// for the whole process, so pattern documents can colour primitives without material assets and renderers
// of one colour still batch together. A `texture` (detail, tinted by the colour) joins the key.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/render/Material.h"

class TrackPaint : public engine::Component {
    SKYSTILT_OBJECT(TrackPaint)
public:
    engine::Color color = engine::Color::White();
    engine::Color emission{0.0f, 0.0f, 0.0f, 1.0f};
    std::string shader = "Standard";
    /// Drawn as "_MainTex" (none: plain colour); a texture that does not load leaves the colour alone.
    engine::Ref<engine::Texture2D> texture;
    engine::Vector2 textureScale{1.0f, 1.0f};

    void Awake() override;

    /// The shared material for a colour, emission and shader (and a texture at a scale, when given).
    static engine::Material* SharedMaterial(const engine::Color& color, const engine::Color& emission,
                                            const std::string& shader, engine::Texture2D* texture = nullptr,
                                            engine::Vector2 textureScale = {1.0f, 1.0f});

    static void Reflect(engine::Reflector<TrackPaint>& r);
};
