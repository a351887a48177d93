/*
 * Chooses which mesh and material a renderer uses and works out its bounds in world space. A
 * direct mesh reference comes before a mesh name, and a private material copy comes before the
 * shared one. Each renderer is in the registry from construction to destruction, which is what All
 * lists.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/InstanceRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
using Registry = InstanceRegistry<MeshRenderer, RegistryRemoval::SwapWithLast>;

MeshRenderer::MeshRenderer() { Registry::Add(this); }

MeshRenderer::~MeshRenderer() { Registry::Remove(this); }

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry::All(); }

Mesh* MeshRenderer::GetMesh() const {
    if (Mesh* m = mesh.Get()) return m;
    if (meshName.empty()) return nullptr;
    // Looks the name up again when it has changed or the cached reference is empty. A name that
    // failed once is thus retried on the next call, and picks up a mesh registered in the
    // meantime.
    if (resolvedName != meshName || !resolvedByName) {
        resolvedName = meshName;
        resolvedByName = Mesh::Find(meshName);
        if (!resolvedByName) Log::Warning("MeshRenderer '{0}': no mesh named '{1}'", GetName(), meshName);
    }
    return resolvedByName.Get();
}

void MeshRenderer::SetMesh(Mesh* m) {
    mesh = m;
    // Clearing the reference with null keeps the name, so GetMesh falls back to it.
    if (m) meshName.clear();
}

void MeshRenderer::SetMeshName(std::string name) {
    mesh = nullptr;
    meshName = std::move(name);
}

Material* MeshRenderer::GetSharedMaterial() const {
    if (instance) return instance.get();
    return sharedMaterial.Get();
}

void MeshRenderer::SetSharedMaterial(Material* m) {
    // GetSharedMaterial can return the private copy. Passing that back in must do nothing, since
    // the reset below would destroy the very material being assigned.
    if (instance && m == instance.get()) return;
    instance.reset();
    sharedMaterial = m;
}

Material* MeshRenderer::GetMaterial() {
    if (!instance) {
        const Material* source = sharedMaterial.Get();
        instance = source ? source->Clone() : Material::Default()->Clone();
    }
    return instance.get();
}

Mesh::Bounds MeshRenderer::GetWorldBounds() const {
    const Mesh* m = GetMesh();
    // Without a mesh the result is a box of no size at the object's position.
    if (!m) return {GetTransform().GetPosition(), {}};
    return m->GetBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

void MeshRenderer::Reflect(Reflector<MeshRenderer>& r) {
    r.Base<Component>();
    r.Field("mesh", &MeshRenderer::mesh);
    r.Field("meshName", &MeshRenderer::meshName);
    r.Field("sharedMaterial", &MeshRenderer::sharedMaterial);
    r.Field("castShadows", &MeshRenderer::castShadows);
    r.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

SKYSTILT_REGISTER_TYPE(MeshRenderer)

}  // namespace engine
