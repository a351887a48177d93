/*
 * Builds a drop shadow by reusing the vertices a graphic has just appended to the draw list.
 * ModifyMesh converts the colour to bytes and takes the offset from ShadowOffset, ApplyShadow
 * duplicates the geometry, and ApplyShadowZeroAlloc rewrites the first copy in place. The order
 * matters: the duplicate must be made before the rewrite, or the graphic's own colours and
 * positions would be lost.
 */
#include "game/ui/UIShadow.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/render/UiDrawList.h"

namespace Kelvaro::UI {

void UIShadow::SetEffectDistance(engine::Vector2 value) {
    m_EffectDistance = {engine::Mathf::Clamp(value.x, -MAX_EFFECT_DISTANCE, MAX_EFFECT_DISTANCE),
                        engine::Mathf::Clamp(value.y, -MAX_EFFECT_DISTANCE, MAX_EFFECT_DISTANCE)};
}

engine::Vector2 UIShadow::ShadowOffset() const {
    // Texts have no best-fit sizing here, so the size factor is always 1.
    engine::Vector2 offset = m_EffectDistance;
    if (m_UseGlobalOffset) {
        // The negative angle cancels the rotation that toScreen adds later. At 90 degrees, (1, -1)
        // becomes (-1, -1) here, and turning that by 90 degrees gives (1, -1) again.
        const float a = -GetTransform().GetEulerAngles().z * engine::Mathf::DEG2RAD;
        offset = {offset.x * std::cos(a) - offset.y * std::sin(a), offset.x * std::sin(a) + offset.y * std::cos(a)};
    }
    if (m_Scale != engine::Vector2{1.0f, 1.0f}) offset = {offset.x * m_Scale.x, offset.y * m_Scale.y};
    return offset;
}

void UIShadow::ModifyMesh(engine::UiDrawList& list, const engine::Graphic::DrawContext& ctx, uint32_t firstVertex,
                          uint32_t firstIndex) {
    // Clamping comes first because a component outside 0..1 would not fit the byte. 0.5 gives
    // 127.5, which lround takes to 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(engine::Mathf::Clamp01(v) * 255.0f)); };
    const uint8_t color[4] = {byte(m_EffectColor.r), byte(m_EffectColor.g), byte(m_EffectColor.b),
                              byte(m_EffectColor.a)};
    ApplyShadow(list, ctx.toScreen, color, firstVertex, firstIndex, ShadowOffset(), m_Scale, m_UseGraphicAlpha);
}

void UIShadow::ApplyShadow(engine::UiDrawList& list, const engine::RectTransform::Matrix2D& toScreen,
                           const uint8_t (&color)[4], uint32_t firstVertex, uint32_t firstIndex, engine::Vector2 offset,
                           engine::Vector2 scale, bool useGraphicAlpha) {
    // `end` closes the range of original vertices; those from `end` on are the copy and keep their
    // look.
    const uint32_t end = engine::MeshModifier::DuplicateOnTop(list, firstVertex, firstIndex);
    ApplyShadowZeroAlloc(list, toScreen, color, firstVertex, end, offset, scale, useGraphicAlpha);
}

void UIShadow::ApplyShadowZeroAlloc(engine::UiDrawList& list, const engine::RectTransform::Matrix2D& toScreen,
                                    const uint8_t (&color)[4], uint32_t start, uint32_t end, engine::Vector2 offset,
                                    engine::Vector2 scale, bool useGraphicAlpha) {
    // Vertices are in screen pixels: the shadow is placed in the graphic's own space and mapped back.
    const engine::RectTransform::Matrix2D toLocal = toScreen.Inverse();
    // The second bound keeps the loop inside the list should `end` exceed its size.
    for (uint32_t i = start; i < end && i < list.vertices.size(); ++i) {
        engine::UiDrawList::Vertex& v = list.vertices[i];
        const engine::Vector2 p = toLocal.Apply({v.x, v.y});
        const engine::Vector2 s = toScreen.Apply({scale.x * (offset.x + p.x), scale.y * (offset.y + p.y)});
        v.x = s.x;
        v.y = s.y;
        v.r = color[0];
        v.g = color[1];
        v.b = color[2];
        // v.a still holds the graphic's own alpha here, so a faded graphic casts a fainter shadow:
        // 128 * 128 / 255 gives 64. The product is computed as int, so it does not overflow a byte
        // before the division.
        v.a = useGraphicAlpha ? static_cast<uint8_t>(color[3] * v.a / 255) : color[3];
    }
}

void UIShadow::Reflect(engine::Reflector<UIShadow>& r) {
    r.Base<engine::Component>();
    r.Field("m_EffectColor", &UIShadow::m_EffectColor);
    r.Field("m_EffectDistance", &UIShadow::m_EffectDistance);
    r.Field("m_Scale", &UIShadow::m_Scale);
    r.Field("m_UseGlobalOffset", &UIShadow::m_UseGlobalOffset);
    r.Field("m_UseGraphicAlpha", &UIShadow::m_UseGraphicAlpha);
}

SKYSTILT_REGISTER_TYPE(UIShadow)

}  // namespace Kelvaro::UI
