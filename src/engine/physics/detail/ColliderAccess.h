#pragma once
// Lets the physics internals reach a collider's protected shape description.
#include <btBulletCollisionCommon.h>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ShapeDesc.h"

namespace engine::detail {

struct ColliderAccess {
    static Vector4 ShapeKey(const Collider& c) { return c.ShapeKey(); }
    static bool DescribeShape(const Collider& c, const Vector3& lossyScale, ShapeDesc& out) {
        return c.DescribeShape(lossyScale, out);
    }
    /// Shape from the collider's current fields and its transform's lossy scale, and its world pose.
    static bool Describe(const Collider& c, ShapeDesc& shape, btTransform& pose) {
        const Transform& t = c.GetTransform();
        pose = MakeTransform(t.GetRotation(), t.TransformPoint(c.center));
        return c.DescribeShape(t.GetLossyScale(), shape);
    }
};

}  // namespace engine::detail
