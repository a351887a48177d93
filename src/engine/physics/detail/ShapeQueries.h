#pragma once
// Exact ray, sphere-sweep and sphere-overlap tests against one collider shape. Shapes sit at a
// pose (rotation and centre, no scale: the ShapeDesc is already scaled); directions are unit
// vectors and distances are world units.
#include <btBulletCollisionCommon.h>

#include "engine/physics/detail/ShapeDesc.h"

namespace engine::detail {

struct ShapeHit {
    float distance = 0.0f;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};
};

/// First point where the ray enters the shape within maxDistance. A ray that starts inside a box,
/// sphere or capsule does not hit it; mesh faces count from their front side only unless
/// hitBackfaces (the front is where (v1 - v0) x (v2 - v0) points).
bool RayShape(const ShapeDesc& shape, const btTransform& pose, const btVector3& origin, const btVector3& dir,
              float maxDistance, bool hitBackfaces, ShapeHit& hit);

/// True when the sphere touches or lies inside the shape (for a mesh: touches a triangle).
bool SphereOverlapsShape(const ShapeDesc& shape, const btTransform& pose, const btVector3& center, float radius);

/// First contact of a sphere moving from `origin` along `dir`; `hit.point` is on the shape's
/// surface and `hit.distance` is how far the sphere's centre travelled. The caller excludes
/// shapes the sphere overlaps at the start.
bool SphereSweepShape(const ShapeDesc& shape, const btTransform& pose, const btVector3& origin, float radius,
                      const btVector3& dir, float maxDistance, ShapeHit& hit);

}  // namespace engine::detail
