#pragma once
// A box collider: `size` along the object's local axes, around `center`, scaled by the object's
// lossy scale.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    SKYSTILT_OBJECT(BoxCollider)
public:
    BoxCollider() = default;

    Vector3 size = Vector3::One();

    static void Reflect(Reflector<BoxCollider>& r);

protected:
    bool DescribeShape(const Vector3& lossyScale, detail::ShapeDesc& out) const override;
    Vector4 ShapeKey() const override { return {size, 0.0f}; }
};

}  // namespace engine
