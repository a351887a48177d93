#pragma once
// One hit of a ray or sphere cast.
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class Transform;

struct RaycastHit {
    /// World point on the hit collider's surface.
    Vector3 point;
    /// Surface normal at `point`, facing the caster.
    Vector3 normal;
    /// From the ray's origin to `point` (for a sphere cast: how far the sphere's centre moved).
    float distance = 0.0f;
    Ref<Collider> collider;
    /// The hit collider's attached body, if any.
    Ref<Rigidbody> rigidbody;

    /// The body's transform when there is a body, else the collider's; nullptr once gone.
    Transform* GetTransform() const;
};

}  // namespace engine
