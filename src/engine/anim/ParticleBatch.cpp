/*
 * Builds world-space quads for particles on the CPU, working from a camera pose captured once per
 * frame. Begin stores the camera axes and resets the counts, and each Add then appends four
 * vertices per particle and one index range, so Begin has to run before the first Add of a frame.
 * Vertex storage and the index pattern outlive the frame and only grow. Add reads the simulated
 * size, colour and rotation as they stand and changes nothing in the system.
 */
#include "engine/anim/ParticleBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"

namespace engine {

// Each channel is clamped and then rounded to the nearest byte, so (1, 0.5, 0, 1) gives 255, 128,
// 0, 255 and packs to 0xFF0080FF.
uint32_t ParticleBatch::PackColor(const Color& c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

void ParticleBatch::Begin(const Vector3& position, const Quaternion& rotation) {
    cameraPosition = position;
    cameraRight = rotation * Vector3::Right();
    cameraUp = rotation * Vector3::Up();
    cameraForward = rotation * Vector3::Forward();
    vertexCount = 0;
    ranges.clear();  // indices depend only on the quad count, so they are kept and only grow
}

void ParticleBatch::Add(const ParticleSystem& system) {
    const auto& particles = system.Particles();
    if (particles.empty()) return;
    const bool local = system.main.simulationSpace == ParticleSystem::SimulationSpace::Local;
    const Matrix4x4& toWorld = system.GetTransform().LocalToWorldMatrix();
    const ParticleSystem::RenderMode mode = system.renderer.renderMode;

    // The range keeps a raw pointer to the system, so it must be consumed before that system is
    // destroyed.
    Range range;
    range.system = &system;
    range.material = system.renderer.material;
    range.sortingOrder = system.renderer.sortingOrder;
    // Four vertices correspond to six indices: with 40 vertices already written, this range starts
    // at index 60.
    range.firstIndex = static_cast<uint32_t>(vertexCount / 4 * 6);
    const std::size_t needed = vertexCount + particles.size() * 4;
    // Growth at least doubles the capacity and copies only the vertices written so far. It
    // replaces the array, so the write pointer is taken afterwards and pointers from an earlier
    // Vertices() call become stale.
    if (needed > vertexCapacity) {
        const std::size_t capacity = std::max(needed, vertexCapacity * 2);
        std::unique_ptr<Vertex[]> grown(new Vertex[capacity]);
        std::copy(vertices.get(), vertices.get() + vertexCount, grown.get());
        vertices = std::move(grown);
        vertexCapacity = capacity;
    }
    Vertex* out = vertices.get() + vertexCount;

    for (const ParticleSystem::Particle& p : particles) {
        const Vector3 center = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        const float half = p.size * 0.5f;
        Vector3 right, up;
        switch (mode) {
            case ParticleSystem::RenderMode::HorizontalBillboard:
                right = Vector3::Right();
                up = Vector3::Forward();
                break;
            case ParticleSystem::RenderMode::VerticalBillboard: {
                // The cross product collapses when the camera looks straight up or down, and the
                // camera's own right axis then stands in.
                right = Vector3::Cross(Vector3::Up(), cameraForward).Normalized();
                if (right.SqrMagnitude() < 1e-6f) right = cameraRight;
                up = Vector3::Up();
                break;
            }
            case ParticleSystem::RenderMode::Stretch: {
                const Vector3 v = local ? toWorld.MultiplyVector(p.velocity) : p.velocity;
                const float speed = v.Magnitude();
                if (speed > 1e-5f) {
                    const Vector3 dir = v / speed;
                    // The side axis is perpendicular to both the motion and the line of sight,
                    // which turns the streak's flat face to the camera. It degenerates when the
                    // particle moves along the view ray.
                    Vector3 side = Vector3::Cross(dir, center - cameraPosition).Normalized();
                    if (side.SqrMagnitude() < 1e-6f) side = cameraRight;
                    const float length = p.size * system.renderer.lengthScale + speed * system.renderer.velocityScale;
                    right = side;
                    // Dividing by size cancels the later multiplication by half: size 0.5 and
                    // length 1.3 give a factor of 2.6, then 0.65 each way from the centre.
                    up = dir * (length / std::max(p.size, 1e-6f));
                    break;
                }
                right = cameraRight;
                up = cameraUp;
                break;
            }
            case ParticleSystem::RenderMode::Billboard:
                right = cameraRight;
                up = cameraUp;
                break;
        }
        // Rotation is in degrees and turns right towards up. The new right goes through a
        // temporary because the new up still needs the old one.
        if (p.rotation != 0.0f && mode != ParticleSystem::RenderMode::Stretch) {
            const float rad = p.rotation * Mathf::DEG2RAD;
            const float c = std::cos(rad), s = std::sin(rad);
            const Vector3 r = right * c + up * s;
            up = up * c - right * s;
            right = r;
        }
        right *= half;
        up *= half;
        const uint32_t colour = PackColor(p.color);
        const Vector3 a = center - right - up, b = center - right + up, c = center + right + up,
                      d = center + right - up;
        out[0] = {a.x, a.y, a.z, 0.0f, 0.0f, colour};
        out[1] = {b.x, b.y, b.z, 0.0f, 1.0f, colour};
        out[2] = {c.x, c.y, c.z, 1.0f, 1.0f, colour};
        out[3] = {d.x, d.y, d.z, 1.0f, 0.0f, colour};
        out += 4;
    }
    vertexCount = needed;
    const uint32_t quads = static_cast<uint32_t>(vertexCount / 4);
    // Only quads beyond the largest count reached so far need new indices.
    for (uint32_t q = static_cast<uint32_t>(indices.size() / 6); q < quads; ++q) {
        const uint32_t base = q * 4;
        const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        indices.insert(indices.end(), quad, quad + 6);
    }
    range.indexCount = quads * 6 - range.firstIndex;
    ranges.push_back(range);
}

}  // namespace engine
