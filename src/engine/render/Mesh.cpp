/*
 * Maintains a mesh's derived data (bounds, normals and a change counter) and a process-wide
 * library of meshes by name. Code that edits the public arrays calls MarkChanged afterwards, which
 * refreshes the bounds and raises the version. Find serves library meshes and builds primitives on
 * first request. The destructor passes the GL names to GpuGarbage along with the context they
 * belong to.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <map>

#include "engine/render/GpuGarbage.h"
#include "engine/render/PrimitiveMeshes.h"

namespace engine {
namespace {

// Never freed: library meshes stay valid until the process ends, past the object table's teardown.
std::map<std::string, std::unique_ptr<Mesh>>& Library() {
    static auto* meshes = new std::map<std::string, std::unique_ptr<Mesh>>();
    return *meshes;
}

}  // namespace

Mesh::Bounds Mesh::Bounds::Transformed(const Matrix4x4& m) const {
    Bounds out;
    out.center = m.MultiplyPoint3x4(center);
    // Taking absolute values of the matrix entries gives the half size of the box that encloses
    // the rotated one. A quarter turn about Y takes extents (1, 2, 3) to (3, 2, 1).
    for (int r = 0; r < 3; ++r)
        out.extents[r] =
            std::fabs(m.At(r, 0)) * extents.x + std::fabs(m.At(r, 1)) * extents.y + std::fabs(m.At(r, 2)) * extents.z;
    return out;
}

// Goes through corners because centres and extents cannot be merged directly. On one axis, centre
// 0 and centre 4, both with extent 1, span -1 to 5, giving centre 2 and extent 3.
void Mesh::Bounds::Encapsulate(const Bounds& other) {
    Vector3 lo = Min(), hi = Max(), olo = other.Min(), ohi = other.Max();
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], olo[i]);
        hi[i] = std::max(hi[i], ohi[i]);
    }
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

Mesh::~Mesh() {
    GpuGarbage::VertexArray(gpu.context, gpu.vertexArray);
    GpuGarbage::Buffer(gpu.context, gpu.vertexBuffer);
    GpuGarbage::Buffer(gpu.context, gpu.indexBuffer);
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    ++version;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starts from a real vertex, not zero, so a mesh far from the origin does not get a box
    // reaching back to it.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], v[i]);
            hi[i] = std::max(hi[i], v[i]);
        }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3{});
    // Written as t + 2 < size because size() - 2 would wrap around for an empty list. One or two
    // leftover indices are ignored.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left at full length on purpose: it is twice the triangle's area, so larger triangles
        // weigh more in the shared vertex normal.
        const Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = n.Normalized();
    ++version;
}

bool Mesh::IsValid() const {
    const std::size_t n = vertices.size();
    if (!normals.empty() && normals.size() != n) return false;
    if (!uv.empty() && uv.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    if (triangles.size() % 3 != 0) return false;
    for (uint32_t i : triangles)
        if (i >= n) return false;
    return true;
}

Mesh* Mesh::Find(const std::string& name) {
    auto& lib = Library();
    if (auto it = lib.find(name); it != lib.end()) return it->second.get();
    // The new primitive is stored under its name, so later calls return the same object. A mesh
    // registered as "Cube" is found before the built-in one; after Unregister the next Find builds
    // the primitive afresh.
    if (auto m = PrimitiveMeshes::Create(name)) return (lib[name] = std::move(m)).get();
    return nullptr;
}

Mesh* Mesh::Register(const std::string& name, std::unique_ptr<Mesh> mesh) {
    // A null mesh leaves an existing entry of that name in place.
    if (!mesh) return nullptr;
    if (mesh->GetName().empty()) mesh->SetName(name);
    // Assigning over an entry destroys the mesh it held, so raw pointers obtained from an earlier
    // Find or Register of this name become invalid.
    return (Library()[name] = std::move(mesh)).get();
}

void Mesh::Unregister(const std::string& name) { Library().erase(name); }

SKYSTILT_REGISTER_TYPE(Mesh)

}  // namespace engine
