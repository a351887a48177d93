/*
 * Extends the base class's random mesh pick to a material. The override runs through the virtual
 * call in MeshRandomizer::Randomize, so the one index drawn there selects both.
 */
#include "game/util/MeshMaterialRandomizer.h"

void MeshMaterialRandomizer::EnableObjectByIndex(int index) {
    MeshRandomizer::EnableObjectByIndex(index);
    engine::MeshRenderer* renderer = meshRenderer.Get();
    // The base call has already run, so an index past the end of materials keeps the current
    // material while the mesh can still change.
    if (renderer == nullptr || index < 0 || index >= static_cast<int>(materials.size())) return;
    if (engine::Material* material = materials[static_cast<std::size_t>(index)].Get())
        renderer->SetSharedMaterial(material);
}

void MeshMaterialRandomizer::Reflect(engine::Reflector<MeshMaterialRandomizer>& r) {
    r.Base<MeshRandomizer>();
    r.Field("meshRenderer", &MeshMaterialRandomizer::meshRenderer);
    r.Field("materials", &MeshMaterialRandomizer::materials);
}

SKYSTILT_REGISTER_TYPE(MeshMaterialRandomizer)
