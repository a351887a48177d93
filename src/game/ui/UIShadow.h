#pragma once
// A drop shadow for the UI graphic on the same object: a copy of the graphic's geometry, offset, scaled and
// tinted, drawn under it. With useGlobalOffset the offset keeps its direction on screen while the graphic
// rotates. The UI is rebuilt every frame, so changed values show at the next frame.
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/ui/MeshModifier.h"

namespace Kelvaro::UI {

class UIShadow : public engine::Component, public engine::MeshModifier {
    SKYSTILT_OBJECT(UIShadow)
public:
    static constexpr float MAX_EFFECT_DISTANCE = 600.0f;

    engine::Color m_EffectColor{0.0f, 0.0f, 0.0f, 0.5f};
    engine::Vector2 m_EffectDistance{1.0f, -1.0f};
    engine::Vector2 m_Scale{1.0f, 1.0f};
    bool m_UseGlobalOffset = true;
    bool m_UseGraphicAlpha = true;

    const engine::Color& EffectColor() const { return m_EffectColor; }
    void SetEffectColor(const engine::Color& value) { m_EffectColor = value; }
    engine::Vector2 EffectDistance() const { return m_EffectDistance; }
    /// Each axis clamped to [-600, 600].
    void SetEffectDistance(engine::Vector2 value);
    engine::Vector2 Scale() const { return m_Scale; }
    void SetScale(engine::Vector2 value) { m_Scale = value; }
    bool UseGraphicAlpha() const { return m_UseGraphicAlpha; }
    void SetUseGraphicAlpha(bool value) { m_UseGraphicAlpha = value; }

    /// The offset in the graphic's own space: the distance, turned against the object's rotation about z when
    /// the offset is global, then scaled.
    engine::Vector2 ShadowOffset() const;

    void ModifyMesh(engine::UiDrawList& list, const engine::Graphic::DrawContext& ctx, uint32_t firstVertex,
                    uint32_t firstIndex) override;

    /// Copies the geometry appended since firstVertex/firstIndex on top, then turns the original (drawn first,
    /// so underneath) into the shadow.
    static void ApplyShadow(engine::UiDrawList& list, const engine::RectTransform::Matrix2D& toScreen,
                            const uint8_t (&color)[4], uint32_t firstVertex, uint32_t firstIndex,
                            engine::Vector2 offset, engine::Vector2 scale, bool useGraphicAlpha);
    /// Rewrites vertices [start, end) as shadow vertices: position scale × (offset + p) in the graphic's space,
    /// the effect colour, alpha × the vertex's alpha / 255 when useGraphicAlpha.
    static void ApplyShadowZeroAlloc(engine::UiDrawList& list, const engine::RectTransform::Matrix2D& toScreen,
                                     const uint8_t (&color)[4], uint32_t start, uint32_t end, engine::Vector2 offset,
                                     engine::Vector2 scale, bool useGraphicAlpha);

    static void Reflect(engine::Reflector<UIShadow>& r);
};

}  // namespace Kelvaro::UI
