/*
 * Turns radius, height and direction into a capsule's axis, radius and half height under the
 * object's lossy scale.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/ShapeDesc.h"

namespace engine {

bool CapsuleCollider::DescribeShape(const Vector3& lossyScale, detail::ShapeDesc& out) const {
    int axis = static_cast<int>(direction);
    // A direction outside the enum falls back to Y, which keeps the scale indices within 0 to 2.
    if (axis < 0 || axis > 2) axis = 1;
    const int j = (axis + 1) % 3, k = (axis + 2) % 3;
    out.kind = detail::ShapeDesc::Kind::Capsule;
    out.axis = axis;
    out.radius = std::max(std::fabs(radius) * std::max(std::fabs(lossyScale[j]), std::fabs(lossyScale[k])), 1e-4f);
    const float fullHeight = std::fabs(height * lossyScale[axis]);
    // Straight part only: height 2 with radius 0.5 gives 0.5, while height 1 or less gives 0, a
    // sphere.
    out.halfHeight = std::max(0.0f, fullHeight * 0.5f - out.radius);
    return true;
}

void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
    r.Base<Collider>();
    r.Field("radius", &CapsuleCollider::radius);
    r.Field("height", &CapsuleCollider::height);
    r.Field("direction", &CapsuleCollider::direction);
}

SKYSTILT_REGISTER_TYPE(CapsuleCollider)

}  // namespace engine
