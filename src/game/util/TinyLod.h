#pragma once
// Swaps its object's mesh for a simpler one as the rendering camera moves away: meshes[0] up to maxDistance /
// count, the last one by maxDistance, none (when hideInDistance) from visibilityDistance on. Both distances
// scale with distanceMultiplier.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderCallbacks.h"

class TinyLod : public engine::Component, public engine::WillRenderListener {
    SKYSTILT_OBJECT(TinyLod)
public:
    static inline float maxDistance = 400.0f;
    static inline float visibilityDistance = 500.0f;

    /// Most detailed first.
    std::vector<engine::Ref<engine::Mesh>> meshes;
    float distanceMultiplier = 1.0f;
    bool hideInDistance = true;
    engine::Ref<engine::MeshRenderer> filter;

    void OnEnable() override;
    void OnDisable() override;
    void OnWillRenderObject(const engine::Camera& camera) override;

    /// The mesh for a camera `distance` away (nullptr: none); `keep` when the mesh is left as it is.
    engine::Mesh* MeshAt(float distance, bool& keep) const;

    static void Reflect(engine::Reflector<TinyLod>& r);
};
