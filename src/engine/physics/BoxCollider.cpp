/*
 * Turns a box's size and its object's lossy scale into half extents, and reflects the size field.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/ShapeDesc.h"

namespace engine {

namespace {
constexpr float MIN_HALF_EXTENT = 1e-4f;
}

bool BoxCollider::DescribeShape(const Vector3& lossyScale, detail::ShapeDesc& out) const {
    out.kind = detail::ShapeDesc::Kind::Box;
    // Mirrored scale counts by magnitude, so size 2 at scale -3 gives 3; flat sides get the
    // minimum.
    for (int i = 0; i < 3; ++i)
        out.halfExtents[i] = std::max(std::fabs(size[i] * lossyScale[i]) * 0.5f, MIN_HALF_EXTENT);
    return true;
}

void BoxCollider::Reflect(Reflector<BoxCollider>& r) {
    r.Base<Collider>();
    r.Field("size", &BoxCollider::size);
}

SKYSTILT_REGISTER_TYPE(BoxCollider)

}  // namespace engine
