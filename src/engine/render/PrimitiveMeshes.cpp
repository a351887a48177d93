/*
 * Builds the built-in shapes procedurally, with positions, normals and texture coordinates filled
 * in step. Create picks a builder by name. Builders add vertices first and then index them through
 * AddQuad or AddTriangle, which read the stored positions and normals to settle the winding.
 * Sphere and Capsule share Revolve and differ only in their rings. The builders finish with
 * MarkChanged so that the bounds match the vertices.
 */
#include "engine/render/PrimitiveMeshes.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

// Grows the three arrays together, so they stay equal in length as Mesh::IsValid requires, and
// returns the new vertex's index.
uint32_t AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

/// Appends a triangle wound so that it faces along its vertices' normals; drops degenerate ones.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    const Vector3 face = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    // Drops slivers whose cross product is shorter than 1e-7. At a pole a ring shrinks to one
    // point, so one triangle of each quad there has no area. The limit is not zero because the
    // float sine of pi is not exactly zero.
    if (face.SqrMagnitude() < 1e-14f) return;
    const Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
    // Swapping two corners reverses the facing, so callers may list corners in either direction as
    // long as the normals are right.
    if (Vector3::Dot(face, n) < 0.0f) std::swap(b, c);
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

// Splits along the a-c diagonal, so the corners must be given in order around the edge.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

/// Grid of rings (latitude) by segments (longitude); each ring gives its angle theta and y shift.
std::unique_ptr<Mesh> Revolve(int segments, const std::vector<std::pair<float, float>>& rings, float radius) {
    auto m = std::make_unique<Mesh>();
    // One extra column repeats the first position with u = 1 instead of 0. Sharing a single column
    // would squeeze the whole texture backwards into the last segment.
    const int cols = segments + 1;
    for (std::size_t j = 0; j < rings.size(); ++j) {
        const float theta = rings[j].first;
        for (int i = 0; i <= segments; ++i) {
            const float phi = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
            // Theta runs from 0 at the top (+Y) to pi at the bottom, and phi goes round the Y
            // axis.
            const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            // V falls from 1 at the first ring to 0 at the last, by ring number and not by height.
            // The division needs at least two rings.
            const float v = 1.0f - static_cast<float>(j) / static_cast<float>(rings.size() - 1);
            AddVertex(*m, n * radius + Vector3{0, rings[j].second, 0}, n,
                      {static_cast<float>(i) / static_cast<float>(segments), v});
        }
    }
    for (std::size_t j = 0; j + 1 < rings.size(); ++j)
        for (int i = 0; i < segments; ++i) {
            // Vertices lie ring after ring, so an index is ring * cols + column. With 8 segments
            // cols is 9, and ring 2, column 3 is vertex 21.
            const auto a = static_cast<uint32_t>(j * cols + i);
            const auto b = static_cast<uint32_t>((j + 1) * cols + i);
            AddQuad(*m, a, b, b + 1, a + 1);
        }
    return m;
}

}  // namespace

// Names are case-sensitive. An unknown one gives nullptr, which Mesh::Find passes on as not found.
std::unique_ptr<Mesh> PrimitiveMeshes::Create(const std::string& name) {
    std::unique_ptr<Mesh> m;
    if (name == "Cube")
        m = Cube();
    else if (name == "Sphere")
        m = Sphere();
    else if (name == "Cylinder")
        m = Cylinder();
    else if (name == "Capsule")
        m = Capsule();
    else if (name == "Plane")
        m = Plane();
    else if (name == "Quad")
        m = Quad();
    if (m) m->SetName(name);
    return m;
}

std::unique_ptr<Mesh> PrimitiveMeshes::Cube() {
    auto m = std::make_unique<Mesh>();
    // Every face gets its own four corners, 24 in all, because a shared corner could hold only one
    // normal and the edges would look rounded.
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : axes) {
        // Two tangents spanning the face.
        const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3::Cross(Vector3::Up(), n);
        const Vector3 v = Vector3::Cross(n, u);
        const Vector3 c = n * 0.5f;
        uint32_t a = AddVertex(*m, c - u * 0.5f - v * 0.5f, n, {0, 0});
        uint32_t b = AddVertex(*m, c + u * 0.5f - v * 0.5f, n, {1, 0});
        uint32_t d = AddVertex(*m, c + u * 0.5f + v * 0.5f, n, {1, 1});
        uint32_t e = AddVertex(*m, c - u * 0.5f + v * 0.5f, n, {0, 1});
        AddQuad(*m, a, b, d, e);
    }
    m->MarkChanged();
    return m;
}

// Diameter 1, centred on the origin. Both counts are divisors and must be at least 1.
std::unique_ptr<Mesh> PrimitiveMeshes::Sphere(int segments, int rings) {
    std::vector<std::pair<float, float>> r;
    for (int j = 0; j <= rings; ++j)
        r.emplace_back(Mathf::PI * static_cast<float>(j) / static_cast<float>(rings), 0.0f);
    auto m = Revolve(segments, r, 0.5f);
    m->MarkChanged();
    return m;
}

std::unique_ptr<Mesh> PrimitiveMeshes::Capsule(int segments, int rings) {
    // Each hemisphere needs at least one step, even when rings is 0 or 1.
    const int half = std::max(1, rings / 2);
    std::vector<std::pair<float, float>> r;
    for (int j = 0; j <= half; ++j)
        r.emplace_back(0.5f * Mathf::PI * static_cast<float>(j) / static_cast<float>(half), 0.5f);
    // Repeats the equator angle with the opposite y shift. The two equator rings, at y = 0.5 and y
    // = -0.5, form the straight side wall, and the caps bring the total height to 2. With rings =
    // 16, half is 8 and there are 18 rings.
    for (int j = 0; j <= half; ++j)
        r.emplace_back(0.5f * Mathf::PI * (1.0f + static_cast<float>(j) / static_cast<float>(half)), -0.5f);
    auto m = Revolve(segments, r, 0.5f);
    m->MarkChanged();
    return m;
}

std::unique_ptr<Mesh> PrimitiveMeshes::Cylinder(int segments) {
    auto m = std::make_unique<Mesh>();
    const float r = 0.5f;
    std::vector<uint32_t> bottom, top;
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float phi = 2.0f * Mathf::PI * u;
        const Vector3 n{std::cos(phi), 0, std::sin(phi)};
        bottom.push_back(AddVertex(*m, n * r + Vector3{0, -1, 0}, n, {u, 0}));
        top.push_back(AddVertex(*m, n * r + Vector3{0, 1, 0}, n, {u, 1}));
    }
    // The side is smooth because neighbouring quads share vertices with outward normals.
    for (int i = 0; i < segments; ++i) AddQuad(*m, bottom[i], top[i], top[i + 1], bottom[i + 1]);
    for (float y : {-1.0f, 1.0f}) {
        const Vector3 n{0, y, 0};
        const uint32_t centre = AddVertex(*m, {0, y, 0}, n, {0.5f, 0.5f});
        // The caps need their own rim vertices: the positions match the side's, but the normals
        // point straight up or down, which keeps the edge sharp.
        std::vector<uint32_t> rim;
        for (int i = 0; i <= segments; ++i) {
            const float phi = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
            rim.push_back(AddVertex(*m, {std::cos(phi) * r, y, std::sin(phi) * r}, n,
                                    {0.5f + std::cos(phi) * 0.5f, 0.5f + std::sin(phi) * 0.5f}));
        }
        for (int i = 0; i < segments; ++i) AddTriangle(*m, centre, rim[i], rim[i + 1]);
    }
    m->MarkChanged();
    return m;
}

std::unique_ptr<Mesh> PrimitiveMeshes::Plane(int divisions) {
    auto m = std::make_unique<Mesh>();
    const int cols = divisions + 1;
    for (int z = 0; z <= divisions; ++z)
        for (int x = 0; x <= divisions; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(divisions);
            const float v = static_cast<float>(z) / static_cast<float>(divisions);
            // Maps 0..1 to -5..5, so the plane is 10 units wide whatever the divisions. With 10
            // divisions there are 121 vertices and 200 triangles.
            AddVertex(*m, {u * 10.0f - 5.0f, 0, v * 10.0f - 5.0f}, Vector3::Up(), {u, v});
        }
    for (int z = 0; z < divisions; ++z)
        for (int x = 0; x < divisions; ++x) {
            const auto a = static_cast<uint32_t>(z * cols + x);
            AddQuad(*m, a, a + cols, a + cols + 1, a + 1);
        }
    m->MarkChanged();
    return m;
}

std::unique_ptr<Mesh> PrimitiveMeshes::Quad() {
    auto m = std::make_unique<Mesh>();
    const Vector3 n = Vector3::Back();
    uint32_t a = AddVertex(*m, {-0.5f, -0.5f, 0}, n, {0, 0});
    uint32_t b = AddVertex(*m, {0.5f, -0.5f, 0}, n, {1, 0});
    uint32_t c = AddVertex(*m, {0.5f, 0.5f, 0}, n, {1, 1});
    uint32_t d = AddVertex(*m, {-0.5f, 0.5f, 0}, n, {0, 1});
    // In this order the cross product points to +Z; AddTriangle swaps corners wherever that
    // opposes n.
    AddQuad(*m, a, b, c, d);
    m->MarkChanged();
    return m;
}

}  // namespace engine
