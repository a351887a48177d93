/*
 * Adds draw requests to the frame statistics before passing them to the backend's own Do methods,
 * so the counts do not depend on the graphics API. Empty requests are not passed on, and ranges
 * are fitted to the mesh first.
 */
#include "engine/render/RenderBackend.h"

#include "engine/anim/ParticleBatch.h"
#include "engine/render/Mesh.h"
#include "engine/render/UiDrawList.h"

namespace engine {

void RenderBackend::DrawMesh(const Mesh& mesh, const Material& material, const Matrix4x4& model, uint32_t firstIndex,
                             uint32_t indexCount, bool transparent) {
    const auto total = static_cast<uint32_t>(mesh.triangles.size());
    if (firstIndex >= total) return;
    // A count of 0, or a range reaching past the end, becomes the rest of the mesh: with 300
    // indices, first 240 and count 90 draw 60 indices, counted as 20 triangles.
    if (indexCount == 0 || firstIndex + indexCount > total) indexCount = total - firstIndex;
    ++stats.drawCalls;
    if (transparent) ++stats.transparentDrawCalls;
    stats.triangles += static_cast<int>(indexCount / 3);
    DoDrawMesh(mesh, material, model, firstIndex, indexCount, transparent);
}

void RenderBackend::DrawUi(const UiDrawList& list, int width, int height) {
    stats.uiElements += list.elementCount;
    for (const auto& b : list.batches)
        if (b.indexCount > 0) {
            ++stats.uiDrawCalls;
            stats.uiTriangles += static_cast<int>(b.indexCount / 3);
        }
    if (!list.Empty()) DoDrawUi(list, width, height);
}

void RenderBackend::DrawParticles(const ParticleBatch& batch) {
    if (batch.QuadCount() == 0) return;
    for (const ParticleBatch::Range& r : batch.Ranges())
        if (r.indexCount > 0) ++stats.particleDrawCalls;
    stats.particleQuads += batch.QuadCount();
    DoDrawParticles(batch);
}

}  // namespace engine
