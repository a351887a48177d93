/*
 * Builds a triangle tree from the vertex and index lists on demand and hands it to the physics
 * shape. SetMesh only marks the lists as changed; the next DescribeShape call reaches Built, which
 * builds again when the version or a list length differs from the last attempt. A build that gives
 * no tree is remembered as well, so the warning is not repeated until the mesh changes.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/ShapeDesc.h"
#include "engine/physics/detail/TriangleMesh.h"

namespace engine {

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    // The version is also part of ShapeKey, so a new mesh with the same list lengths still counts
    // as a change.
    ++version;
    buildTried = false;
}

int MeshCollider::TriangleCount() const { return built ? built->TriangleCount() : 0; }

const std::shared_ptr<detail::TriangleMesh>& MeshCollider::Built() const {
    const bool stale =
        builtVersion != version || builtVertexCount != vertices.size() || builtIndexCount != triangles.size();
    if (!buildTried || stale) {
        buildTried = true;
        builtVersion = version;
        builtVertexCount = vertices.size();
        builtIndexCount = triangles.size();
        built = detail::TriangleMesh::Build(vertices, triangles, GetGameObject().GetName());
        if (!built)
            Log::Warning("MeshCollider on '{0}' has no triangles; it collides with nothing", GetGameObject().GetName());
    }
    return built;
}

bool MeshCollider::DescribeShape(const Vector3& lossyScale, detail::ShapeDesc& out) const {
    const auto& mesh = Built();
    if (!mesh) return false;
    out.kind = detail::ShapeDesc::Kind::Mesh;
    out.mesh = mesh;
    // Scale travels beside the tree with its sign kept, so rescaling needs no rebuild.
    out.meshScale = btVector3(lossyScale.x, lossyScale.y, lossyScale.z);
    return true;
}

void MeshCollider::Reflect(Reflector<MeshCollider>& r) {
    r.Base<Collider>();
    r.Field("vertices", &MeshCollider::vertices);
    r.Field("triangles", &MeshCollider::triangles);
}

SKYSTILT_REGISTER_TYPE(MeshCollider)

}  // namespace engine
