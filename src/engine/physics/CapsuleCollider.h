#pragma once
// A capsule collider: `height` is the full length including both caps, along the local axis
// `direction`. The radius grows with the larger of the two other scale axes.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    SKYSTILT_OBJECT(CapsuleCollider)
public:
    enum class Direction : int { X = 0, Y = 1, Z = 2 };

    CapsuleCollider() = default;

    float radius = 0.5f;
    float height = 2.0f;
    Direction direction = Direction::Y;

    static void Reflect(Reflector<CapsuleCollider>& r);

protected:
    bool DescribeShape(const Vector3& lossyScale, detail::ShapeDesc& out) const override;
    Vector4 ShapeKey() const override { return {radius, height, static_cast<float>(direction), 0.0f}; }
};

}  // namespace engine
