/*
 * Connects a collider's life cycle to the physics world and answers geometric questions about that
 * one collider. Enabling, disabling and destroying are passed on to PhysicsWorld, and a non-null
 * entry means that a world holds the collider. The bounds and the single-collider ray both start
 * by having ColliderAccess describe the shape and its world pose, then work on that description
 * without searching the broad phase.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ColliderAccess.h"
#include "engine/physics/detail/PhysicsEntries.h"
#include "engine/physics/detail/ShapeQueries.h"

namespace engine {

bool Collider::Bounds::Contains(const Vector3& p) const {
    const Vector3 lo = Min(), hi = Max();
    // Faces are inclusive, so a point exactly on the surface is contained.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Collider::Bounds::Intersects(const Bounds& o) const {
    const Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
    // A gap on a single axis is enough to separate the boxes; boxes that merely touch still
    // intersect.
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Collider::~Collider() {
    // Normally OnDisable has left the world already.
    if (entry) entry->owner->Remove(*this);
}

void Collider::OnEnable() { PhysicsWorld::Enable(*this); }

void Collider::OnDisable() { PhysicsWorld::Disable(*this); }

void Collider::OnDestroy() { PhysicsWorld::Destroyed(*this); }

Rigidbody* Collider::GetAttachedRigidbody() const {
    // A registered collider answers from its entry without searching the parents, so a null body
    // there means static.
    if (entry) return entry->body ? entry->body->rb : nullptr;
    for (const Transform* t = &GetTransform(); t; t = t->GetParent()) {
        for (const auto& c : t->GetGameObject().Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            // Disabled or dead bodies are passed over, and the search goes on towards the root.
            if (rb && rb->IsAlive() && rb->IsEnabled()) return rb;
        }
    }
    return nullptr;
}

Collider::Bounds Collider::GetBounds() const {
    detail::ShapeDesc shape;
    btTransform pose;
    if (!detail::ColliderAccess::Describe(*this, shape, pose)) {
        // Without a usable shape the result is a box of zero size at the transformed centre.
        const Vector3 p = GetTransform().TransformPoint(center);
        return {p, Vector3::Zero()};
    }
    btVector3 lo, hi;
    shape.Aabb(pose, lo, hi);
    return {detail::FromBt((lo + hi) * 0.5f), detail::FromBt((hi - lo) * 0.5f)};
}

bool Collider::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const {
    const Vector3 dir = direction.Normalized();
    const float distance = std::min(maxDistance, Physics::MAX_QUERY_DISTANCE);
    // The negated comparison also turns away a NaN distance, which would pass a plain "<= 0" test.
    if (dir.SqrMagnitude() == 0.0f || !(distance > 0.0f)) return false;
    detail::ShapeDesc shape;
    btTransform pose;
    if (!detail::ColliderAccess::Describe(*this, shape, pose)) return false;
    detail::ShapeHit h;
    if (!detail::RayShape(shape, pose, detail::ToBt(origin), detail::ToBt(dir), distance, Physics::queriesHitBackfaces,
                          h))
        return false;
    hit.point = detail::FromBt(h.point);
    hit.normal = detail::FromBt(h.normal);
    hit.distance = h.distance;
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = GetAttachedRigidbody();
    return true;
}

void Collider::Reflect(Reflector<Collider>& r) {
    r.Base<Component>();
    r.Field("isTrigger", &Collider::isTrigger);
    r.Field("center", &Collider::center);
}

SKYSTILT_REGISTER_TYPE(Collider)

}  // namespace engine
