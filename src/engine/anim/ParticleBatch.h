#pragma once
// Camera-facing quads of many particle systems in one vertex and index array, with one range per
// system (its material, sorting order and index span). Reused frame to frame without reallocating.
// Quads wind clockwise seen from the camera; texture coordinates run (0,0) bottom-left to (1,1).
// A vertex is 24 bytes, ready for a GL buffer: position (3 floats), uv (2 floats), colour as
// RGBA8 (red in the lowest byte; GL_UNSIGNED_BYTE x4, normalized).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {

class ParticleSystem;

class ParticleBatch {
public:
    struct Vertex {
        float x, y, z;
        float u, v;
        uint32_t color;
        Vector3 Position() const { return {x, y, z}; }
    };
    struct Range {
        const ParticleSystem* system = nullptr;
        Ref<Object> material;
        int sortingOrder = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    /// Starts a new frame for a camera at `position` looking along `rotation` * forward.
    void Begin(const Vector3& cameraPosition, const Quaternion& cameraRotation);
    /// Appends the system's live particles as quads; nothing when it has none.
    void Add(const ParticleSystem& system);

    const Vertex* Vertices() const { return vertices.get(); }
    std::size_t VertexCount() const { return vertexCount; }
    /// Two triangles per quad, at least 6 x QuadCount() entries: the pattern is the same every frame,
    /// so it is kept (and could stay on the GPU) while the vertices change.
    const std::vector<uint32_t>& Indices() const { return indices; }
    const std::vector<Range>& Ranges() const { return ranges; }
    int QuadCount() const { return static_cast<int>(vertexCount / 4); }
    /// Packs a colour as RGBA8, clamped.
    static uint32_t PackColor(const Color& c);

private:
    Vector3 cameraPosition;
    Vector3 cameraRight, cameraUp, cameraForward;
    std::unique_ptr<Vertex[]> vertices;  // not value-initialized: every used entry is written each frame
    std::size_t vertexCount = 0;
    std::size_t vertexCapacity = 0;
    std::vector<uint32_t> indices;
    std::vector<Range> ranges;
};

}  // namespace engine
