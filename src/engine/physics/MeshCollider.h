#pragma once
// A static triangle-mesh collider from a vertex list and an index list (three per triangle, in
// the object's local space), given in code or in a scene document. Faces are one-sided for ray
// casts (the front is where (v1 - v0) x (v2 - v0) points) unless Physics::queriesHitBackfaces.
// Change the mesh through SetMesh; lists edited in place are rebuilt only when their lengths
// change. On an object with a Rigidbody it follows
// the body but adds nothing to the body's mass or shape.
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

namespace detail {
class TriangleMesh;
}

class MeshCollider : public Collider {
    SKYSTILT_OBJECT(MeshCollider)
public:
    MeshCollider();
    ~MeshCollider() override;

    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    void SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles);
    /// Triangles in the built tree (bad ones dropped); 0 before the first build.
    int TriangleCount() const;

    static void Reflect(Reflector<MeshCollider>& r);

protected:
    bool DescribeShape(const Vector3& lossyScale, detail::ShapeDesc& out) const override;
    Vector4 ShapeKey() const override {
        return {static_cast<float>(version), static_cast<float>(vertices.size()), static_cast<float>(triangles.size()),
                0.0f};
    }

private:
    const std::shared_ptr<detail::TriangleMesh>& Built() const;

    uint32_t version = 0;
    mutable std::shared_ptr<detail::TriangleMesh> built;
    mutable bool buildTried = false;
    mutable uint32_t builtVersion = 0;
    mutable std::size_t builtVertexCount = 0, builtIndexCount = 0;
};

}  // namespace engine
