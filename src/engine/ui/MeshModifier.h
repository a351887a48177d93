#pragma once
// Implemented by components that change the geometry of the UI graphic on the same object (drop shadows,
// outlines). The UI renderer calls each active modifier, in component order, right after the graphic has
// appended its geometry for the frame.
#include <cstdint>

#include "engine/ui/Graphic.h"

namespace engine {

class UiDrawList;

class MeshModifier {
public:
    virtual ~MeshModifier() = default;

    /// The graphic just appended vertices [firstVertex, end) and indices [firstIndex, end) to `list`.
    virtual void ModifyMesh(UiDrawList& list, const Graphic::DrawContext& ctx, uint32_t firstVertex,
                            uint32_t firstIndex) = 0;

    /// Appends a copy of vertices [firstVertex, end) and of indices [firstIndex, end) (remapped to the copy,
    /// in batches of the same textures), so the copy draws over the original. Returns the copy's first vertex.
    static uint32_t DuplicateOnTop(UiDrawList& list, uint32_t firstVertex, uint32_t firstIndex);
};

}  // namespace engine
