#pragma once
// Base of the collision shapes. A collider takes part in physics while it is enabled and its
// object is active: it registers with the current PhysicsWorld in OnEnable and leaves it in
// OnDisable, ending its contacts (the other side gets its Exit call after the next physics step,
// or at once when this collider is destroyed). It follows its object's transform, lossy scale
// and layer. Without a Rigidbody on its object or a parent it is static; with one it moves with
// that body (solid box, sphere and capsule colliders make up the body's shape).
//
// Fields may be changed at any time; the world picks the changes up before the next physics step
// (and queries before the first query of a step or frame, see Physics).
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace engine {

class Rigidbody;
struct RaycastHit;

namespace detail {
struct ColliderEntry;
struct ShapeDesc;
struct ColliderAccess;
}  // namespace detail

class Collider : public Component {
    SKYSTILT_OBJECT(Collider)
public:
    /// World-space axis-aligned box.
    struct Bounds {
        Vector3 center;
        Vector3 extents;  // half the size
        Vector3 Min() const { return center - extents; }
        Vector3 Max() const { return center + extents; }
        Vector3 Size() const { return extents * 2.0f; }
        bool Contains(const Vector3& p) const;
        bool Intersects(const Bounds& other) const;
    };

    ~Collider() override;

    /// Triggers report OnTrigger* and push nothing; solid colliders report OnCollision*.
    bool isTrigger = false;
    /// Centre of the shape in the object's local space.
    Vector3 center;

    /// The Rigidbody on this object or its nearest parent that has one, or nullptr (static).
    Rigidbody* GetAttachedRigidbody() const;
    /// Box around the shape from the current transform and fields.
    Bounds GetBounds() const;
    /// Casts a ray against this collider alone (layers and the trigger flag play no part).
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(Reflector<Collider>& r);

protected:
    Collider() = default;
    /// Fills the shape's kind and dimensions for the given lossy scale; false when there is no
    /// usable shape (an empty mesh).
    virtual bool DescribeShape(const Vector3& lossyScale, detail::ShapeDesc& out) const = 0;
    /// The shape's own fields packed for cheap change detection.
    virtual Vector4 ShapeKey() const = 0;

private:
    friend class PhysicsWorld;
    friend struct detail::ColliderAccess;

    detail::ColliderEntry* entry = nullptr;  // set while registered with a world
};

}  // namespace engine
