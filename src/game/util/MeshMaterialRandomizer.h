#pragma once
// A mesh randomizer that also gives a renderer the material paired with the chosen mesh (index i pairs
// meshes[i] with materials[i]).
#include <vector>

#include "engine/render/Material.h"
#include "game/util/MeshRandomizer.h"

class MeshMaterialRandomizer : public MeshRandomizer {
    SKYSTILT_OBJECT(MeshMaterialRandomizer)
public:
    engine::Ref<engine::MeshRenderer> meshRenderer;
    std::vector<engine::Ref<engine::Material>> materials;

    void EnableObjectByIndex(int index) override;

    static void Reflect(engine::Reflector<MeshMaterialRandomizer>& r);
};
