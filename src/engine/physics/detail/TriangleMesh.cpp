#include "engine/physics/detail/TriangleMesh.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::detail {

std::shared_ptr<TriangleMesh> TriangleMesh::Build(const std::vector<Vector3>& vertices,
                                                  const std::vector<int>& triangles, const std::string& owner) {
    auto mesh = std::shared_ptr<TriangleMesh>(new TriangleMesh());
    const int vertexCount = static_cast<int>(vertices.size());
    int dropped = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            ++dropped;
            continue;
        }
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }
    if (triangles.size() % 3 != 0)
        Log::Warning("MeshCollider on '{0}': index count {1} is not a multiple of 3; the rest is ignored", owner,
                     triangles.size());
    if (dropped > 0)
        Log::Warning("MeshCollider on '{0}': {1} triangles refer to missing vertices and were dropped", owner, dropped);
    if (mesh->indices.empty()) return nullptr;

    mesh->positions.reserve(vertices.size() * 3);
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Vector3& v : vertices) {
        mesh->positions.insert(mesh->positions.end(), {v.x, v.y, v.z});
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    mesh->localMin = lo;
    mesh->localMax = hi;
    mesh->array = std::make_unique<btTriangleIndexVertexArray>(
        mesh->TriangleCount(), mesh->indices.data(), static_cast<int>(3 * sizeof(int)), vertexCount,
        mesh->positions.data(), static_cast<int>(3 * sizeof(float)));
    mesh->shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true, true);
    return mesh;
}

TriangleMesh::~TriangleMesh() = default;

}  // namespace engine::detail
