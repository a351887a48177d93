/*
 * Turns a text component into a glyph mesh and a material for drawing. The mesh getter compares
 * current values with those of the last build and on a difference runs the layout, then copies its
 * quads into vertex and index buffers. Both getters choose the font the same way, so the glyph
 * coordinates and the atlas texture belong together.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>

#include "engine/core/InstanceRegistry.h"
#include "engine/render/Font.h"

namespace engine {
using Registry = InstanceRegistry<TextMesh>;

TextMesh::TextMesh() { Registry::Add(this); }

// Leaving the registry here keeps All() from handing out a dangling pointer.
TextMesh::~TextMesh() { Registry::Remove(this); }

const std::vector<TextMesh*>& TextMesh::All() { return Registry::All(); }

Material* TextMesh::GetTextMaterial() {
    if (!material) {
        material = std::make_unique<Material>("Text/Transparent");
        material->SetName("TextMesh");
    }
    const Font* f = font ? font.Get() : Font::Default();
    // Set on each call, since the material is created once while the font may change later.
    material->SetMainTexture(f ? f->Atlas() : nullptr);
    return material.get();
}

Mesh* TextMesh::GetTextMesh() {
    const Font* f = font ? font.Get() : Font::Default();
    if (!f) return nullptr;
    // The fields are public and signal no change, so a match with the stored copies is what spares
    // a rebuild.
    if (mesh && builtText == text && builtSize == fontSize && builtCharacterSize == characterSize &&
        builtAnchor == anchor && builtColor == color && builtSpacing == lineSpacing && builtFont == f)
        return mesh.get();
    builtText = text;
    builtSize = fontSize;
    builtCharacterSize = characterSize;
    builtAnchor = anchor;
    builtColor = color;
    builtSpacing = lineSpacing;
    builtFont = f;

    TextLayout::Settings s;
    s.font = f;
    // Size 14 with characterSize 1 gives 1.4 units; a size of 0 or less counts as 10.
    s.fontSize = static_cast<float>(fontSize > 0 ? fontSize : 10) * 0.1f * characterSize;
    s.color = color;
    s.alignment = anchor;
    s.richText = richText;
    s.wrap = false;
    s.lineSpacing = lineSpacing;
    layout.Build(text, s);

    if (!mesh) mesh = std::make_unique<Mesh>();
    Mesh& m = *mesh;
    m.vertices.clear();
    m.normals.clear();
    m.uv.clear();
    m.colors.clear();
    m.triangles.clear();
    for (const TextLayout::Quad& q : layout.Quads()) {
        if (q.sprite) continue;  // inline sprites are a UI feature
        // Taken from the vertex count, so skipped sprites leave no gap: the second glyph uses 4,
        // 5, 6 and 4, 6, 7.
        const auto base = static_cast<uint32_t>(m.vertices.size());
        const Vector2 corners[4] = {q.min, {q.min.x, q.max.y}, q.max, {q.max.x, q.min.y}};
        const Vector2 uvs[4] = {{q.uv.x, q.uv.y}, {q.uv.x, q.uv.w}, {q.uv.z, q.uv.w}, {q.uv.z, q.uv.y}};
        for (int k = 0; k < 4; ++k) {
            m.vertices.push_back({corners[k].x, corners[k].y, 0.0f});
            m.normals.push_back(Vector3::Back());
            m.uv.push_back(uvs[k]);
            m.colors.push_back(q.color);
        }
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // The Mesh object is reused, so its address alone cannot reveal the new contents.
    m.MarkChanged();
    return mesh.get();
}

void TextMesh::Reflect(Reflector<TextMesh>& r) {
    r.Base<Component>();
    r.Field("text", &TextMesh::text);
    r.Field("fontSize", &TextMesh::fontSize);
    r.Field("characterSize", &TextMesh::characterSize);
    r.Field("anchor", &TextMesh::anchor);
    r.Field("color", &TextMesh::color);
    r.Field("lineSpacing", &TextMesh::lineSpacing);
    r.Field("richText", &TextMesh::richText);
    r.Field("font", &TextMesh::font);
}

SKYSTILT_REGISTER_TYPE(TextMesh)

}  // namespace engine
