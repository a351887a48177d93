#pragma once
// What a solid contact passes to OnCollisionEnter/Stay/Exit, described from the receiver's side.
// The pointers are valid during the call only.
#include <span>

#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
    struct ContactPoint {
        Vector3 point;
        /// Points away from the other collider, into the receiver.
        Vector3 normal;
        /// Negative while the shapes overlap.
        float separation = 0.0f;
        Collider* thisCollider = nullptr;
        Collider* otherCollider = nullptr;
    };

    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's attached body, or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// The other body's object when it has one, else the other collider's object.
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    /// The other side's velocity minus the receiver's, as they were before the step resolved the
    /// contact (so an impact reports the speed it hit with).
    Vector3 relativeVelocity;
    /// Total impulse the step applied to resolve this contact.
    Vector3 impulse;
    /// Empty for OnCollisionExit.
    std::span<const ContactPoint> contacts;

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

}  // namespace engine
