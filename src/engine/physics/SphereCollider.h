#pragma once
// A sphere collider around `center`; the radius grows with the largest axis of the lossy scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    SKYSTILT_OBJECT(SphereCollider)
public:
    SphereCollider() = default;

    float radius = 0.5f;

    static void Reflect(Reflector<SphereCollider>& r);

protected:
    bool DescribeShape(const Vector3& lossyScale, detail::ShapeDesc& out) const override;
    Vector4 ShapeKey() const override { return {radius, 0.0f, 0.0f, 0.0f}; }
};

}  // namespace engine
