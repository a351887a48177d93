#pragma once
// An immutable triangle soup with Bullet's bounding-volume tree over it, shared by every mesh
// collider built from the same vertex and index lists.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;
class btVector3;

namespace engine::detail {

class TriangleMesh {
public:
    /// Builds the tree; triangles with an index outside the vertex list are dropped with a warning
    /// naming `owner`. Returns nullptr when no triangle is left.
    static std::shared_ptr<TriangleMesh> Build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                                               const std::string& owner);
    ~TriangleMesh();
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;

    btBvhTriangleMeshShape* Shape() const { return shape.get(); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    const Vector3& LocalMin() const { return localMin; }
    const Vector3& LocalMax() const { return localMax; }

private:
    TriangleMesh() = default;

    std::vector<float> positions;  // x, y, z per vertex
    std::vector<int> indices;      // three per triangle
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    Vector3 localMin, localMax;
};

}  // namespace engine::detail
