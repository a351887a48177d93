/*
 * Repeats the newest part of a draw list at its end so that the repeat is drawn last, leaving the
 * original vertices and indices untouched.
 */
#include "engine/ui/MeshModifier.h"

#include <algorithm>

#include "engine/render/UiDrawList.h"

namespace engine {

uint32_t MeshModifier::DuplicateOnTop(UiDrawList& list, uint32_t firstVertex, uint32_t firstIndex) {
    const auto vertexEnd = static_cast<uint32_t>(list.vertices.size());
    const auto indexEnd = static_cast<uint32_t>(list.indices.size());
    const uint32_t copy = vertexEnd;
    list.vertices.reserve(vertexEnd + (vertexEnd - firstVertex));
    for (uint32_t v = firstVertex; v < vertexEnd; ++v) list.vertices.push_back(list.vertices[v]);
    const std::size_t batchCount = list.batches.size();
    for (std::size_t b = 0; b < batchCount; ++b) {
        // Taken by value: push_back below can reallocate the batches.
        const UiDrawList::Batch batch = list.batches[b];
        const uint32_t from = std::max(batch.firstIndex, firstIndex);
        // An earlier round may have extended this batch with copied indices; stopping at indexEnd
        // keeps them from being copied again.
        const uint32_t to = std::min(batch.firstIndex + batch.indexCount, indexEnd);
        if (from >= to) continue;
        if (list.batches.back().texture != batch.texture ||
            list.batches.back().firstIndex + list.batches.back().indexCount != list.indices.size())
            list.batches.push_back({batch.texture, static_cast<uint32_t>(list.indices.size()), 0});
        // With firstVertex 10 and copy 14, index 12 becomes 16.
        for (uint32_t i = from; i < to; ++i) list.indices.push_back(list.indices[i] - firstVertex + copy);
        list.batches.back().indexCount += to - from;
    }
    return copy;
}

}  // namespace engine
