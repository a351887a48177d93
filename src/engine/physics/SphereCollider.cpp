/*
 * Turns the radius field and the object's scale into a sphere description.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/ShapeDesc.h"

namespace engine {

bool SphereCollider::DescribeShape(const Vector3& lossyScale, detail::ShapeDesc& out) const {
    out.kind = detail::ShapeDesc::Kind::Sphere;
    float s = std::max({std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)});
    // Radius 0.5 under scale (1, -3, 2) gives 1.5; a zero radius or scale still leaves a sphere of
    // 1e-4.
    out.radius = std::max(std::fabs(radius) * s, 1e-4f);
    return true;
}

void SphereCollider::Reflect(Reflector<SphereCollider>& r) {
    r.Base<Collider>();
    r.Field("radius", &SphereCollider::radius);
}

SKYSTILT_REGISTER_TYPE(SphereCollider)

}  // namespace engine
