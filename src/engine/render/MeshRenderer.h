#pragma once
// Draws a mesh with a material at its object's transform. The mesh is the `mesh` reference when set,
// else the mesh registered under `meshName` (built-in primitives included). `GetMaterial()` gives the
// renderer its own copy of the shared material on first use (later calls return that copy);
// `GetSharedMaterial()` returns whatever is drawn.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
    SKYSTILT_OBJECT(MeshRenderer)
public:
    MeshRenderer();
    ~MeshRenderer() override;

    Mesh* GetMesh() const;
    void SetMesh(Mesh* m);
    const std::string& GetMeshName() const { return meshName; }
    /// Selects a registered or built-in mesh by name (clears the mesh reference).
    void SetMeshName(std::string name);

    Material* GetSharedMaterial() const;
    /// Draws `m` from now on; a private copy made earlier is dropped.
    void SetSharedMaterial(Material* m);
    /// This renderer's own material, copied from the shared one on first use.
    Material* GetMaterial();
    bool HasMaterialInstance() const { return instance != nullptr; }

    /// The mesh bounds in world space.
    Mesh::Bounds GetWorldBounds() const;

    bool castShadows = true;
    bool receiveShadows = true;

    /// Every live renderer (disabled ones included).
    static const std::vector<MeshRenderer*>& All();

    static void Reflect(Reflector<MeshRenderer>& r);

    /// Where this renderer's geometry sits in a static batch (batch < 0: not batched).
    struct BatchSlot {
        int batch = -1;
        int member = -1;
    };
    BatchSlot batchSlot;

private:
    Ref<Mesh> mesh;
    std::string meshName;
    mutable Ref<Mesh> resolvedByName;
    mutable std::string resolvedName;
    Ref<Material> sharedMaterial;
    std::unique_ptr<Material> instance;
};

}  // namespace engine
