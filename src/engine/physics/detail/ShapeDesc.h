#pragma once
// The world-space geometry of one collider: its kind and scaled dimensions. Built from the
// collider's fields and its object's lossy scale; the pose (rotation, centre) is kept apart.
#include <btBulletCollisionCommon.h>

#include <memory>

#include "engine/physics/detail/TriangleMesh.h"

namespace engine::detail {

struct ShapeDesc {
    enum class Kind : int { Box = 0, Sphere = 1, Capsule = 2, Mesh = 3 };

    Kind kind = Kind::Box;
    btVector3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;                      // sphere, capsule
    float halfHeight = 0.0f;                  // capsule: half the distance between the cap centres
    int axis = 1;                             // capsule: 0 x, 1 y, 2 z
    std::shared_ptr<TriangleMesh> mesh;       // mesh: unscaled triangles
    btVector3 meshScale{1.0f, 1.0f, 1.0f};    // mesh

    /// A Bullet shape with the same geometry (the mesh shape keeps a pointer into `mesh`).
    std::unique_ptr<btCollisionShape> CreateBulletShape() const;
    /// Volume, used to weigh the centre of mass of a body with several colliders.
    float Volume() const;
    void Aabb(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const;
    /// The capsule's segment end points in its local space.
    btVector3 CapsuleAxis() const;
};

}  // namespace engine::detail
