/*
 * Turns a list of world-space points into a ribbon facing the camera. BuildMesh reads the points,
 * whether set by code or through reflection, and refills one mesh kept between calls with two
 * vertices per point and four triangles per segment. The shape depends on the camera position, so
 * another viewpoint needs another build.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/InstanceRegistry.h"
#include "engine/core/Mathf.h"

namespace engine {
using Registry = InstanceRegistry<LineRenderer, RegistryRemoval::SwapWithLast>;

LineRenderer::LineRenderer() { Registry::Add(this); }

LineRenderer::~LineRenderer() { Registry::Remove(this); }

const std::vector<LineRenderer*>& LineRenderer::All() { return Registry::All(); }

// Clamped at zero because a negative count cast to size_t would become a huge size.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<std::size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < GetPositionCount()) positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < GetPositionCount() ? positions[static_cast<std::size_t>(index)] : Vector3::Zero();
}

void LineRenderer::SetPositions(const std::vector<Vector3>& points) { positions = points; }

// The mesh stays owned by this component and the next call rewrites it, so use the result before
// building for another camera.
const Mesh* LineRenderer::BuildMesh(const Vector3& cameraPosition) {
    const std::size_t n = positions.size();
    if (n < 2) return nullptr;
    if (!mesh) {
        mesh = std::make_unique<Mesh>();
        mesh->SetName(GetName() + " (line)");
    }
    Mesh& m = *mesh;
    m.vertices.clear();
    m.normals.clear();
    m.uv.clear();
    m.colors.clear();
    m.triangles.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& p = positions[i];
        // Spans both neighbours, clamped at the ends, so an inner point gets a direction between
        // its two segments: point 1 uses points 0 and 2.
        const Vector3 tangent = (positions[std::min(i + 1, n - 1)] - positions[i > 0 ? i - 1 : 0]).Normalized();
        const Vector3 toCamera = (cameraPosition - p).Normalized();
        Vector3 side = Vector3::Cross(tangent, toCamera);
        // The cross product vanishes where the line runs straight at the camera, and this one
        // vanishes too if the line is vertical.
        if (side.SqrMagnitude() < 1e-8f) side = Vector3::Cross(tangent, Vector3::Up());
        if (side.SqrMagnitude() < 1e-8f) side = Vector3::Right();
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        side = side.Normalized() * (Mathf::Lerp(startWidth, endWidth, t) * 0.5f);
        for (const float s : {-1.0f, 1.0f}) {
            m.vertices.push_back(p + side * s);
            m.normals.push_back(toCamera);
            m.uv.push_back({t, s < 0 ? 0.0f : 1.0f});
            m.colors.push_back(color);
        }
        if (i + 1 < n) {
            // Point i has vertices 2i and 2i + 1, so segment 1 joins 2 and 3 to 4 and 5.
            const auto a = static_cast<uint32_t>(i * 2);
            // Both windings: the ribbon shows from either side whatever way the points run.
            m.triangles.insert(m.triangles.end(), {a, a + 1, a + 3, a, a + 3, a + 2, a, a + 3, a + 1, a, a + 2, a + 3});
        }
    }
    m.MarkChanged();
    return &m;
}

void LineRenderer::Reflect(Reflector<LineRenderer>& r) {
    r.Base<Component>();
    r.Field("positions", &LineRenderer::positions);
    r.Field("startWidth", &LineRenderer::startWidth);
    r.Field("endWidth", &LineRenderer::endWidth);
    r.Field("color", &LineRenderer::color);
    r.Field("sharedMaterial", &LineRenderer::sharedMaterial);
}

SKYSTILT_REGISTER_TYPE(LineRenderer)

}  // namespace engine
