#pragma once
// The world's record of each registered collider and body, and how Bullet objects point back
// to them (user index and user pointer).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "engine/physics/detail/ShapeDesc.h"

namespace engine {
class Collider;
class PhysicsWorld;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::detail {

struct BodyEntry;

/// Bullet user index of objects the world creates.
enum class ObjectTag : int { None = 0, Collider = 1, Body = 2 };

struct ColliderEntry {
    // What every sync reads first, kept together: the collider, its transform and the fields a
    // change is detected by.
    Collider* collider = nullptr;    // valid while registered
    Transform* transform = nullptr;  // the collider's own, fixed for its life
    bool built = false;
    bool isTrigger = false;  // as last applied to Bullet, like the fields below
    Vector3 center;
    Vector4 shapeKey;

    PhysicsWorld* owner = nullptr;
    uint32_t id = 0;  // registration order, never reused
    std::size_t listIndex = 0;
    BodyEntry* body = nullptr;  // attached body
    uint64_t ancestry = 0;      // hash of the transform chain when the body was looked up

    // As last applied to Bullet.
    bool hasShape = false;
    int layer = 0;
    Vector3 scale{1, 1, 1};
    ShapeDesc shape;
    btTransform pose = btTransform::getIdentity();       // world pose of the shape (standalone objects)
    btTransform localPose = btTransform::getIdentity();  // in the body's frame (compound children)
    int childIndex = -1;                                 // place in the body's shape (compound children)

    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object;  // standalone object (static, trigger or mesh)

    /// Part of its body's compound: solid, attached, not a mesh.
    bool InCompound() const { return body && !isTrigger && shape.kind != ShapeDesc::Kind::Mesh && hasShape; }
};

struct BodyEntry {
    PhysicsWorld* owner = nullptr;
    Rigidbody* rb = nullptr;         // valid while registered
    Transform* transform = nullptr;  // the body's own
    uint32_t id = 0;
    std::size_t listIndex = 0;
    std::vector<ColliderEntry*> colliders;  // attached, in id order
    std::vector<ColliderEntry*> solids;     // the shape's children, in child index order

    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;  // null when the single solid's shape is used directly
    std::unique_ptr<btCompoundShape> emptyShape;
    bool inWorld = false;
    bool needsRebuild = true;
    bool poseDirty = false;
    bool movedThisStep = false;
    bool wasActive = false;

    // As last applied to Bullet.
    bool kinematic = false;
    float mass = 1.0f;
    float drag = 0.0f, angularDrag = 0.0f, dampingStep = 0.0f;
    bool useGravity = true;
    int constraints = 0;
    int ccd = 0;
    btVector3 com{0, 0, 0};                     // centre of mass in the body's frame
    Vector3 lastVelocity, lastAngularVelocity;  // the field values after the last write-back
    Vector3 stepVelocity;                       // velocity used for contact reports this step

    /// The body's frame (its transform's pose) from the simulated centre-of-mass transform.
    btTransform Frame() const {
        btTransform t = body->getWorldTransform();
        t.setOrigin(t(-com));
        return t;
    }
};

}  // namespace engine::detail
