/*
 * Collects UI quads and polygons into shared vertex and index arrays, in the order they are added.
 * Consecutive shapes with the same texture extend one batch; a change of texture starts another,
 * even if that texture was used earlier, which preserves the drawing order.
 */
#include "engine/render/UiDrawList.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/Texture2D.h"

namespace engine {

UiDrawList::Vertex UiDrawList::MakeVertex(Vector2 p, Vector2 uv, const Color& c) const {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {p.x, p.y, uv.x, uv.y, byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void UiDrawList::UseTexture(const Texture2D* texture) {
    // Resolved before the comparison, so null and White() share a batch.
    if (!texture) texture = Texture2D::White();
    if (batches.empty() || batches.back().texture != texture)
        batches.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
}

void UiDrawList::AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Color& color,
                         const Texture2D* texture) {
    // Leaving before UseTexture keeps an invisible quad from splitting a batch.
    if (color.a <= 0.0f) return;
    // Must precede the index insert, because a new batch records the current index count as its
    // start.
    UseTexture(texture);
    const auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back(MakeVertex(corners[i], uvs[i], color));
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches.back().indexCount += 6;
}

void UiDrawList::AddPolygon(const Vector2* points, const Vector2* uvs, int count, const Color& color,
                            const Texture2D* texture) {
    if (count < 3 || color.a <= 0.0f) return;
    UseTexture(texture);
    const auto base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < count; ++i) vertices.push_back(MakeVertex(points[i], uvs[i], color));
    // Five points give 3 triangles and 9 indices, all sharing the first point, so the outline
    // should be convex or fully visible from there.
    for (int i = 1; i + 1 < count; ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
    batches.back().indexCount += static_cast<uint32_t>((count - 2) * 3);
}

}  // namespace engine
