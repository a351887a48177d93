#pragma once
// Draws a line through a list of world-space points as a flat ribbon turned toward the rendering camera,
// its width going from startWidth at the first point to endWidth at the last, tinted by `color` (times the
// material's "_Color").
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class LineRenderer : public Component {
    SKYSTILT_OBJECT(LineRenderer)
public:
    LineRenderer();
    ~LineRenderer() override;

    int GetPositionCount() const { return static_cast<int>(positions.size()); }
    /// Grows with points at the origin or drops points from the end.
    void SetPositionCount(int count);
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points);

    Material* GetSharedMaterial() const { return sharedMaterial.Get(); }
    void SetSharedMaterial(Material* m) { sharedMaterial = m; }

    /// The ribbon as seen from `cameraPosition` (nullptr with fewer than two points).
    const Mesh* BuildMesh(const Vector3& cameraPosition);

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color color = Color::White();

    static const std::vector<LineRenderer*>& All();
    static void Reflect(Reflector<LineRenderer>& r);

private:
    std::vector<Vector3> positions;
    Ref<Material> sharedMaterial;
    std::unique_ptr<Mesh> mesh;
};

}  // namespace engine
