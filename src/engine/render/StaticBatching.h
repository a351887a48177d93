#pragma once
// Merges the meshes of static renderers (GameObject::IsStatic) that share a material and a cell of space
// into combined world-space meshes, so they draw in a few calls. A batched renderer still counts: disabling,
// deactivating or destroying it removes its part from the draw; giving it another mesh or material
// takes it out of the batch. Moving a batched object has no visible effect. Transparent materials are
// not batched (their draws must stay sorted).
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class GameObject;
class MeshRenderer;

class StaticBatching {
public:
    static constexpr std::size_t MAX_BATCH_VERTICES = 65535;
    /// Edge of the cubes of space whose renderers share a combined mesh, in world units.
    static constexpr float CELL_SIZE = 24.0f;

    struct Member {
        Ref<MeshRenderer> renderer;
        const Mesh* mesh = nullptr;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    struct Batch {
        std::unique_ptr<Mesh> mesh;
        Ref<Material> material;
        std::vector<Member> members;
        Mesh::Bounds bounds;
    };

    /// Batches the active, enabled static renderers under `root` (itself included), or in every scene
    /// when root is null, that are not batched yet. Returns the number of batches made.
    static int Combine(GameObject* root = nullptr);
    /// True when the renderer is drawn through a batch (still holding the batched mesh and material).
    static bool IsBatched(const MeshRenderer& renderer);
    /// Live batches (entries may be null where a batch was freed).
    static const std::vector<std::unique_ptr<Batch>>& Batches() { return Store(); }
    /// Frees batches none of whose renderers is alive.
    static void Purge();
    /// Frees every batch; the renderers draw one by one again.
    static void Clear();

private:
    static std::vector<std::unique_ptr<Batch>>& Store();
};

}  // namespace engine
