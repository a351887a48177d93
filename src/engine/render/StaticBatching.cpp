/*
 * Bakes static renderers into combined world-space meshes and keeps track of which renderer owns
 * which index range. Combine filters the renderers, sorts them so that those sharing a material
 * and cell are neighbours, then walks the list once and opens a new batch whenever the run breaks.
 * Each renderer stores a batch and member index in its batchSlot, which IsBatched checks against
 * the shared store. Purge and Clear free batches, and must keep those indices meaningful.
 */
#include "engine/render/StaticBatching.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

// The At indices are swapped to read the transpose. With a scale of (2, 1, 1), the normal (1, 1,
// 0) becomes (0.5, 1, 0) before normalising, which keeps it perpendicular to the stretched
// surface.
Vector3 TransformNormal(const Matrix4x4& inverse, const Vector3& n) {
    // Normals transform by the inverse transpose: n' = (M^-1)^T n.
    return Vector3{inverse.At(0, 0) * n.x + inverse.At(1, 0) * n.y + inverse.At(2, 0) * n.z,
                   inverse.At(0, 1) * n.x + inverse.At(1, 1) * n.y + inverse.At(2, 1) * n.z,
                   inverse.At(0, 2) * n.x + inverse.At(1, 2) * n.y + inverse.At(2, 2) * n.z}
        .Normalized();
}

bool SameMaterialRun(const MeshRenderer* a, const MeshRenderer* b) {
    return a->GetSharedMaterial() == b->GetSharedMaterial();
}

}  // namespace

std::vector<std::unique_ptr<StaticBatching::Batch>>& StaticBatching::Store() {
    // Never freed: batch meshes are objects, which must not outlive the object table at exit.
    static auto* store = new std::vector<std::unique_ptr<Batch>>();
    return *store;
}

int StaticBatching::Combine(GameObject* root) {
    auto& batches = Store();
    std::vector<MeshRenderer*> candidates;
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->IsAlive() || !r->IsActiveAndEnabled() || !r->GetGameObject().IsStatic()) continue;
        if (root && !r->GetTransform().IsChildOf(&root->GetTransform())) continue;
        // Skipping renderers already in a batch lets Combine run again after more objects appear,
        // adding only the new ones.
        if (IsBatched(*r)) continue;
        const Mesh* m = r->GetMesh();
        const Material* mat = r->GetSharedMaterial();
        // A mesh above the vertex limit is left out here, so a newly opened batch can hold at
        // least its first mesh.
        if (!m || m->triangles.empty() || !m->IsValid() || m->vertices.size() > MAX_BATCH_VERTICES) continue;
        if (mat && mat->IsTransparent()) continue;
        candidates.push_back(r);
    }
    // Group by material, then by cell of space: one combined mesh per cell keeps each one compact, so
    // the camera culls the cells out of view and draws the rest roughly front to back.
    auto cell = [](const MeshRenderer* r) {
        // The cell comes from the object's position, not its bounds, so a large mesh can reach
        // outside its cell. Floor keeps cells even across zero: x = -1 falls in cell -1 and x = 25
        // in cell 1.
        const Vector3 p = r->GetTransform().GetPosition();
        return std::tuple<int, int, int>(static_cast<int>(std::floor(p.z / CELL_SIZE)),
                                         static_cast<int>(std::floor(p.x / CELL_SIZE)),
                                         static_cast<int>(std::floor(p.y / CELL_SIZE)));
    };
    std::stable_sort(candidates.begin(), candidates.end(), [&](const MeshRenderer* a, const MeshRenderer* b) {
        const Material* ma = a->GetSharedMaterial();
        const Material* mb = b->GetSharedMaterial();
        // std::less gives a total order even for unrelated pointers, which the plain < operator
        // does not promise. Only the grouping matters, not which material comes first.
        if (ma != mb) return std::less<const Material*>()(ma, mb);
        return cell(a) < cell(b);
    });

    int made = 0;
    Batch* batch = nullptr;
    const MeshRenderer* previous = nullptr;
    for (MeshRenderer* r : candidates) {
        const Mesh& src = *r->GetMesh();
        // A batch of 60000 vertices followed by a mesh of 6000 would reach 66000, over 65535, so a
        // second batch opens for the same material and cell.
        if (!batch || !SameMaterialRun(previous, r) || cell(previous) != cell(r) ||
            batch->mesh->vertices.size() + src.vertices.size() > MAX_BATCH_VERTICES) {
            if (batch) batch->mesh->MarkChanged();
            auto b = std::make_unique<Batch>();
            b->mesh = std::make_unique<Mesh>();
            b->mesh->SetName("Combined Mesh");
            b->material = r->GetSharedMaterial();
            batch = b.get();
            // Entries emptied by Purge are reused before the list grows. The raw batch pointer
            // stays good if the vector reallocates, because the vector holds only the owning
            // pointers.
            auto slot = std::find(batches.begin(), batches.end(), nullptr);
            if (slot != batches.end())
                *slot = std::move(b);
            else
                batches.push_back(std::move(b));
            ++made;
        }
        previous = r;
        Mesh& dst = *batch->mesh;
        const Matrix4x4& world = r->GetTransform().LocalToWorldMatrix();
        const Matrix4x4 inverse = world.Inverse();
        const auto base = static_cast<uint32_t>(dst.vertices.size());
        for (std::size_t i = 0; i < src.vertices.size(); ++i) {
            dst.vertices.push_back(world.MultiplyPoint3x4(src.vertices[i]));
            // Missing attributes get defaults so that the normal, uv and colour arrays stay as
            // long as the vertex array.
            dst.normals.push_back(i < src.normals.size() ? TransformNormal(inverse, src.normals[i]) : Vector3::Up());
            dst.uv.push_back(i < src.uv.size() ? src.uv[i] : Vector2{});
            dst.colors.push_back(i < src.colors.size() ? src.colors[i] : Color::White());
        }
        Member m;
        m.renderer = r;
        m.mesh = &src;
        m.firstIndex = static_cast<uint32_t>(dst.triangles.size());
        m.indexCount = static_cast<uint32_t>(src.triangles.size());
        // Source indices start at 0 for each mesh, so they shift by the vertices already there:
        // with 24 vertices in the batch, index 3 becomes 27.
        for (uint32_t idx : src.triangles) dst.triangles.push_back(base + idx);
        // The batch may sit in a reused entry rather than at the end, so its index is searched
        // for.
        const int batchIndex = static_cast<int>(
            std::find_if(batches.begin(), batches.end(), [batch](const auto& p) { return p.get() == batch; }) -
            batches.begin());
        r->batchSlot = {batchIndex, static_cast<int>(batch->members.size())};
        batch->members.push_back(m);
    }
    // The loop marks a batch changed only when the next one opens, which leaves the last one to be
    // marked here, before the bounds are read.
    if (batch) batch->mesh->MarkChanged();
    for (auto& b : batches)
        if (b) b->bounds = b->mesh->GetBounds();
    if (made > 0) Log::Info("Static batching: {0} renderers in {1} batches", candidates.size(), made);
    return made;
}

bool StaticBatching::IsBatched(const MeshRenderer& r) {
    const auto& batches = Store();
    const auto [bi, mi] = r.batchSlot;
    if (bi < 0 || bi >= static_cast<int>(batches.size()) || !batches[bi]) return false;
    const Batch& b = *batches[bi];
    if (mi < 0 || mi >= static_cast<int>(b.members.size())) return false;
    const Member& m = b.members[mi];
    // An entry can be reused by another batch, so a stale slot may point at someone else's member.
    // Comparing the renderer itself rules that out.
    return m.renderer.Get() == &r && r.GetMesh() == m.mesh && r.GetSharedMaterial() == b.material.Get();
}

void StaticBatching::Purge() {
    auto& batches = Store();
    for (auto& b : batches) {
        if (!b) continue;
        const bool live =
            std::any_of(b->members.begin(), b->members.end(), [](const Member& m) { return m.renderer.IsValid(); });
        // The entry is emptied, not erased, because erasing would shift the batch indices stored
        // in other renderers.
        if (!live) b.reset();
    }
}

void StaticBatching::Clear() {
    auto& batches = Store();
    for (auto& b : batches)
        if (b)
            for (auto& m : b->members)
                if (MeshRenderer* r = m.renderer.Get()) r->batchSlot = {};
    batches.clear();
}

}  // namespace engine

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "StaticBatching",
                                                      [] { engine::StaticBatching::Clear(); });
}  // namespace
