#pragma once
// Turns the touching collider pairs of each physics step into OnTrigger*/OnCollision* calls.
// Pairs are keyed by the colliders' registration ids and kept sorted, so dispatch order depends
// only on the order colliders were enabled. Buffers are reused from step to step.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Collision.h"

namespace engine {
class Collider;
class Component;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

struct ColliderEntry;

class ContactEvents {
public:
    /// Starts collecting the touches of a new step.
    void BeginStep();
    /// One contact point between two colliders; `normalIntoA` points from b into a.
    void AddTouch(ColliderEntry* a, ColliderEntry* b, const btVector3& point, const btVector3& normalIntoA,
                  float separation, float impulse);
    /// Compares this step's touching pairs with the previous step's and queues the calls.
    void EndStep();
    /// Makes the queued calls: Exits of colliders removed since the last step first, then the
    /// pairs in id order. Nothing is called when `suppressed`.
    void Dispatch(bool suppressed);

    /// A collider is leaving the world: its touching pairs end with an Exit at the next dispatch.
    void RemoveCollider(ColliderEntry* entry);
    /// Delivers now the pending Exits of a collider that is being destroyed.
    void FlushExitsFor(const Collider* collider, bool suppressed);
    /// Forgets everything (world teardown).
    void Reset();

    std::size_t TouchingPairCount() const { return pairs.size(); }
    std::size_t PendingExitCount() const;

private:
    enum class Kind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
    // Consecutive points of one pair (as a manifold lists them) share one touch record, so the
    // sort runs over pairs rather than points.
    struct Touch {
        uint32_t idA, idB, order;
        ColliderEntry* a;
        ColliderEntry* b;
        uint32_t firstPoint, pointCount;
    };
    struct TouchPoint {
        btVector3 point, normal;  // normal into a
        float separation, impulse;
    };
    struct Pair {
        uint32_t idA, idB;
        ColliderEntry* a;
        ColliderEntry* b;
        bool trigger;
    };
    struct Contact {
        Vector3 point, normal;  // normal into a
        float separation;
    };
    struct Event {
        Kind kind;
        bool delivered;
        uint32_t idA, idB;
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        Vector3 relativeVelocity;  // b's velocity minus a's
        Vector3 impulse;           // on a
        uint32_t firstContact, contactCount;
    };

    static bool Less(uint32_t a1, uint32_t b1, uint32_t a2, uint32_t b2) { return a1 < a2 || (a1 == a2 && b1 < b2); }
    Event MakeEvent(Kind kind, const Pair& pair) const;
    void Deliver(Event& event, bool suppressed);
    void DeliverSide(const Event& event, bool sideA);
    void CallReceivers(GameObject* go, Kind kind, Collider& other, const Collision* collision);
    static const char* HookName(Kind kind);

    std::vector<Touch> touches;
    std::vector<TouchPoint> touchPoints;
    std::vector<Pair> pairs;    // touching after the last step, sorted
    std::vector<Pair> current;  // scratch for the step being finished
    std::vector<Event> events;  // this step's calls
    std::vector<Event> pendingExits;
    std::vector<Contact> contacts;
    uint32_t touchOrder = 0;
    bool dispatching = false;
    int flushing = 0;  // nesting of FlushExitsFor

    // Scratch per nesting level: a callback may destroy a collider, whose pending Exits are then
    // delivered from inside that callback.
    struct Scratch {
        std::vector<Ref<Component>> receivers;
        std::vector<Collision::ContactPoint> points;
    };
    std::deque<Scratch> scratch;  // deque: references stay valid as it grows
    std::size_t depth = 0;
};

}  // namespace engine::detail
