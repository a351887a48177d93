/*
 * Keeps a body's requests on the component until the physics world can act on them. Forces,
 * torques and moves are only recorded here, with flags that mark them as pending. Sleep and WakeUp
 * act on the Bullet body at once when it is being simulated, and otherwise leave a request behind.
 * The enable, disable and destroy hooks pass the component to PhysicsWorld, and the queries work
 * from the public fields, the transform and the registered entry.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsEntries.h"

namespace engine {

namespace {
// Returns the Bullet body only while it is in the world and not waiting for a rebuild. Callers
// treat nullptr as "store the request instead".
btRigidBody* Simulated(detail::BodyEntry* entry) {
    return entry && entry->body && entry->inWorld && !entry->needsRebuild ? entry->body.get() : nullptr;
}
}  // namespace

Rigidbody::~Rigidbody() {
    // A set entry means a world still refers to this component, so it has to be removed before the
    // memory goes.
    if (entry) entry->owner->Remove(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Enable(*this); }

void Rigidbody::OnDisable() { PhysicsWorld::Disable(*this); }

void Rigidbody::OnDestroy() { PhysicsWorld::Disable(*this); }

void Rigidbody::MovePosition(const Vector3& position) {
    // A later call before the step replaces the earlier target. The separate flag is needed
    // because every position, zero included, is a valid target.
    movePosition = position;
    hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    moveRotation = rotation;
    hasMoveRotation = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // Each mode has its own sum, and calls add up: forces (0, 5, 0) and (0, 3, 0) leave (0, 8, 0)
    // in pendingForce.
    switch (mode) {
        case ForceMode::Force:
            pendingForce += force;
            break;
        case ForceMode::Impulse:
            pendingImpulse += force;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange += force;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration += force;
            break;
    }
    hasPendingForces = true;
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pendingTorque += torque;
            break;
        case ForceMode::Impulse:
            pendingAngularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            pendingAngularVelocityChange += torque;
            break;
        case ForceMode::Acceleration:
            pendingAngularAcceleration += torque;
            break;
    }
    hasPendingForces = true;
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    AddForce(force, mode);
    // The lever arm runs from the centre of mass to the point: (2, 0, 0) crossed with a force of
    // (0, 0, 10) gives a torque of (0, -20, 0). A force along the arm adds no spin.
    AddTorque(Vector3::Cross(position - GetWorldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    const Vector3 from = explosionPosition - Vector3::Up() * upwardsModifier;
    const Vector3 d = GetWorldCenterOfMass() - from;
    const float distance = d.Magnitude();
    if (explosionRadius > 0.0f && distance > explosionRadius) return;
    // The return above keeps this from going negative. With force 500, radius 10 and distance 4
    // the falloff is 0.6 and the push 300; a radius of zero or less gives full force at any
    // distance.
    const float falloff = explosionRadius > 0.0f ? 1.0f - distance / explosionRadius : 1.0f;
    // At the centre itself there is no direction to normalize, so the push goes straight up.
    const Vector3 dir = distance > 1e-6f ? d / distance : Vector3::Up();
    AddForce(dir * (explosionForce * falloff), mode);
}

void Rigidbody::Sleep() {
    velocity = angularVelocity = Vector3::Zero();
    if (btRigidBody* body = Simulated(entry); body && !entry->kinematic) {
        // The forced variant also takes effect on a body whose deactivation is disabled, where
        // setActivationState would leave the state alone.
        body->forceActivationState(ISLAND_SLEEPING);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // Kept equal to the velocity fields, which were zeroed above.
        entry->lastVelocity = entry->lastAngularVelocity = Vector3::Zero();
        sleepRequest = SleepRequest::None;
    } else {
        sleepRequest = SleepRequest::Sleep;
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = Simulated(entry)) {
        // The true argument makes Bullet activate kinematic bodies as well.
        body->activate(true);
        sleepRequest = SleepRequest::None;
    } else {
        sleepRequest = SleepRequest::Wake;
    }
}

bool Rigidbody::IsSleeping() const {
    // A body that Bullet merely wants to deactivate still counts as awake. Without a simulated
    // body the stored request is the answer.
    if (const btRigidBody* body = Simulated(entry)) return body->getActivationState() == ISLAND_SLEEPING;
    return sleepRequest == SleepRequest::Sleep;
}

Vector3 Rigidbody::GetWorldCenterOfMass() const {
    const Transform& t = GetTransform();
    if (!entry) return t.GetPosition();
    // The stored centre is rotated and moved but not scaled. Before registration the object's
    // position stands in for it.
    return t.GetPosition() + t.GetRotation() * detail::FromBt(entry->com);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // The spin adds angularVelocity x arm: (0, 0, 2) at a point 3 along x adds (0, 6, 0).
    return velocity + Vector3::Cross(angularVelocity, worldPoint - GetWorldCenterOfMass());
}

void Rigidbody::Reflect(Reflector<Rigidbody>& r) {
    r.Base<Component>();
    r.Field("mass", &Rigidbody::mass);
    r.Field("drag", &Rigidbody::drag);
    r.Field("angularDrag", &Rigidbody::angularDrag);
    r.Field("useGravity", &Rigidbody::useGravity);
    r.Field("isKinematic", &Rigidbody::isKinematic);
    r.Field("velocity", &Rigidbody::velocity);
    r.Field("angularVelocity", &Rigidbody::angularVelocity);
    r.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
    r.Field("constraints", &Rigidbody::constraints);
    r.Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
    r.Method("Sleep", &Rigidbody::Sleep);
    r.Method("WakeUp", &Rigidbody::WakeUp);
}

SKYSTILT_REGISTER_TYPE(Rigidbody)

}  // namespace engine
