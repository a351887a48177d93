#pragma once
// Triangle mesh: positions, normals, texture coordinates, vertex colours and a triangle index list.
// Front faces wind clockwise seen from outside (left-handed), so cross(b - a, c - a) is the outward
// normal. Built-in primitives and registered meshes are found by name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

class Mesh : public Object {
    SKYSTILT_OBJECT(Mesh)
public:
    /// Axis-aligned box.
    struct Bounds {
        Vector3 center;
        Vector3 extents;
        Vector3 Min() const { return center - extents; }
        Vector3 Max() const { return center + extents; }
        /// The box around this one after a transform.
        Bounds Transformed(const Matrix4x4& m) const;
        void Encapsulate(const Bounds& other);
    };

    Mesh() = default;
    ~Mesh() override;

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;

    /// Call after editing the arrays: recomputes the bounds and tells the GPU copy to refresh.
    void MarkChanged();
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds; }
    int TriangleCount() const { return static_cast<int>(triangles.size() / 3); }
    /// Consistent arrays: optional ones empty or of the vertex count, indices in range, whole triangles.
    bool IsValid() const;
    uint64_t Version() const { return version; }

    /// A built-in primitive ("Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad") or a registered
    /// mesh; nullptr (no log) when the name is unknown.
    static Mesh* Find(const std::string& name);
    /// Registers a mesh under a name for the process; replaces an earlier one of that name.
    static Mesh* Register(const std::string& name, std::unique_ptr<Mesh> mesh);
    static void Unregister(const std::string& name);

    static void Reflect(Reflector<Mesh>&) {}

    /// GL names of the uploaded copy, owned by the GL backend.
    struct GpuCopy {
        uint32_t vertexArray = 0;
        uint32_t vertexBuffer = 0;
        uint32_t indexBuffer = 0;
        uint32_t indexCount = 0;  // 0 when the arrays were inconsistent at upload
        uint64_t version = 0;
        uint32_t context = 0;  // the GL backend the names belong to
    };
    mutable GpuCopy gpu;

private:
    Bounds bounds;
    uint64_t version = 1;
};

}  // namespace engine
