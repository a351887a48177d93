/*
 * Derives a Bullet shape, a volume and a world-space bounding box from one collider's dimensions.
 * Each of the three switches on `kind` and reads just the fields that kind uses, so leftover
 * values in the others have no effect. The description itself is never changed here.
 */
#include "engine/physics/detail/ShapeDesc.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {
// Bullet rounds box edges by the collision margin; keep it small next to the box itself.
constexpr float BOX_MARGIN = 0.04f;
}  // namespace

btVector3 ShapeDesc::CapsuleAxis() const {
    btVector3 a(0, 0, 0);
    a[axis] = halfHeight;
    return a;
}

std::unique_ptr<btCollisionShape> ShapeDesc::CreateBulletShape() const {
    switch (kind) {
        case Kind::Box: {
            auto box = std::make_unique<btBoxShape>(halfExtents);
            float smallest = std::min({halfExtents.x(), halfExtents.y(), halfExtents.z()});
            // Capped at a fifth of the thinnest half extent: 0.1 gives a margin of 0.02, while 0.2
            // and above get the full 0.04.
            box->setMargin(std::min(BOX_MARGIN, smallest * 0.2f));
            return box;
        }
        case Kind::Sphere:
            return std::make_unique<btSphereShape>(radius);
        case Kind::Capsule:
            // Bullet's capsule height is the distance between the cap centres, hence 2 *
            // halfHeight without the radius. At zero only a sphere is left.
            if (halfHeight <= 0.0f) return std::make_unique<btSphereShape>(radius);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, 2.0f * halfHeight);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, 2.0f * halfHeight);
            return std::make_unique<btCapsuleShape>(radius, 2.0f * halfHeight);
        case Kind::Mesh:
            if (!mesh) return nullptr;
            return std::make_unique<btScaledBvhTriangleMeshShape>(mesh->Shape(), meshScale);
    }
    return nullptr;
}

float ShapeDesc::Volume() const {
    constexpr float PI = 3.14159265f;
    switch (kind) {
        case Kind::Box:
            return 8.0f * halfExtents.x() * halfExtents.y() * halfExtents.z();
        case Kind::Sphere:
            return 4.0f / 3.0f * PI * radius * radius * radius;
        case Kind::Capsule:
            return PI * radius * radius * (2.0f * halfHeight) + 4.0f / 3.0f * PI * radius * radius * radius;
        case Kind::Mesh:
            // A mesh therefore adds no weight to a volume-weighted centre of mass.
            return 0.0f;
    }
    return 0.0f;
}

void ShapeDesc::Aabb(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const {
    const btMatrix3x3 abs = pose.getBasis().absolute();
    btVector3 localCenter(0, 0, 0), localHalf(0, 0, 0);
    switch (kind) {
        case Kind::Box:
            localHalf = halfExtents;
            break;
        case Kind::Sphere:
            localHalf.setValue(radius, radius, radius);
            break;
        case Kind::Capsule:
            localHalf.setValue(radius, radius, radius);
            localHalf[axis] += halfHeight;
            break;
        case Kind::Mesh:
            if (mesh) {
                btVector3 lo(mesh->LocalMin().x, mesh->LocalMin().y, mesh->LocalMin().z);
                btVector3 hi(mesh->LocalMax().x, mesh->LocalMax().y, mesh->LocalMax().z);
                lo *= meshScale;
                hi *= meshScale;
                localCenter = (lo + hi) * 0.5f;
                // A negative scale swaps the corners, so the half size needs absolute(): x from -1
                // to 3 scaled by -2 gives 2 and -6, centre -2, half size 4.
                localHalf = ((hi - lo) * 0.5f).absolute();
            }
            break;
    }
    const btVector3 center = pose(localCenter);
    // Each world axis sums the local half sizes through the absolute rotation row. A unit
    // half-extent box turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x.
    const btVector3 extent(abs[0].dot(localHalf), abs[1].dot(localHalf), abs[2].dot(localHalf));
    aabbMin = center - extent;
    aabbMax = center + extent;
}

}  // namespace engine::detail
