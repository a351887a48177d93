#pragma once
// Screen-space geometry of the UI for one frame: textured, coloured quads in pixels (origin at the
// lower left), grouped into draw batches that share a texture. Kept between frames so its buffers do
// not reallocate.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"

namespace engine {

class Texture2D;

class UiDrawList {
public:
    struct Vertex {
        float x, y;
        float u, v;
        uint8_t r, g, b, a;
    };
    struct Batch {
        const Texture2D* texture;
        uint32_t firstIndex;
        uint32_t indexCount;
    };

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
        elementCount = 0;
    }
    /// Adds a quad from four corners (lower-left, upper-left, upper-right, lower-right) with texture
    /// coordinates in the same order. A null texture draws white.
    void AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Color& color, const Texture2D* texture);
    /// Adds a triangle fan around corners[0] (for radial fills).
    void AddPolygon(const Vector2* points, const Vector2* uvs, int count, const Color& color, const Texture2D* texture);
    bool Empty() const { return indices.empty(); }

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;
    /// Graphics (images, texts) that added geometry this frame.
    int elementCount = 0;

private:
    void UseTexture(const Texture2D* texture);
    Vertex MakeVertex(Vector2 p, Vector2 uv, const Color& c) const;
};

}  // namespace engine
