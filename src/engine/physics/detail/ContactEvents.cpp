/*
 * Turns the raw contact points of a step into Enter, Stay and Exit calls on components. A step
 * runs BeginStep, AddTouch for the points found, EndStep, then Dispatch. EndStep groups the points
 * by collider pair and compares the result with the pairs of the step before, which is the state
 * carried between steps. Colliders that go away in between are taken out of that list and their
 * Exits queued for the next Dispatch, or delivered early by FlushExitsFor. Callbacks may re-enter
 * this code, so events are marked delivered before their calls run.
 */
#include "engine/physics/detail/ContactEvents.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsEntries.h"

namespace engine::detail {

namespace {

// A collider without a body counts as standing still.
Vector3 StepVelocity(const ColliderEntry* e) { return e->body ? e->body->stepVelocity : Vector3{}; }

}  // namespace

void ContactEvents::BeginStep() {
    touches.clear();
    touchPoints.clear();
    touchOrder = 0;
}

void ContactEvents::AddTouch(ColliderEntry* a, ColliderEntry* b, const btVector3& point, const btVector3& normalIntoA,
                             float separation, float impulse) {
    btVector3 normal = normalIntoA;
    // The lower id always comes first, so a pair has one form whichever way round it is reported.
    // Ids 7 and 3 with normal (0, 1, 0) are stored as 3 and 7 with (0, -1, 0), which still points
    // into the first collider.
    if (a->id > b->id) {
        std::swap(a, b);
        normal = -normal;
    }
    const uint32_t index = static_cast<uint32_t>(touchPoints.size());
    touchPoints.push_back({point, normal, separation, impulse});
    if (!touches.empty()) {
        Touch& last = touches.back();
        // Consecutive points of one pair share a single touch, which covers a contiguous range of
        // touchPoints.
        if (last.a == a && last.b == b && last.firstPoint + last.pointCount == index) {
            ++last.pointCount;
            return;
        }
    }
    touches.push_back({a->id, b->id, touchOrder++, a, b, index, 1});
}

ContactEvents::Event ContactEvents::MakeEvent(Kind kind, const Pair& pair) const {
    Event e{};
    e.kind = kind;
    e.delivered = false;
    e.idA = pair.idA;
    e.idB = pair.idB;
    // The event holds references rather than entries, so a collider or body destroyed before
    // delivery is noticed there.
    e.a = pair.a->collider;
    e.b = pair.b->collider;
    e.bodyA = pair.a->body ? pair.a->body->rb : nullptr;
    e.bodyB = pair.b->body ? pair.b->body->rb : nullptr;
    // Velocity of b as seen from a; DeliverSide flips the sign for b's side.
    e.relativeVelocity = StepVelocity(pair.b) - StepVelocity(pair.a);
    e.firstContact = 0;
    e.contactCount = 0;
    return e;
}

void ContactEvents::EndStep() {
    // Sorting by pair brings split touches of one pair together and lets the walk below merge
    // against the old pairs, which are in the same order. The order field keeps points of one pair
    // in the sequence they were reported.
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
        if (x.idA != y.idA) return x.idA < y.idA;
        if (x.idB != y.idB) return x.idB < y.idB;
        return x.order < y.order;
    });
    current.clear();
    events.clear();
    contacts.clear();

    // Group the touches by pair; remember where each pair's touches start for its contacts.
    std::size_t i = 0;
    std::size_t p = 0;
    auto emitEnterOrStay = [&](const Pair& pair, Kind kind, std::size_t first, std::size_t last) {
        Event e = MakeEvent(kind, pair);
        // Trigger events carry no points or impulse, so their contact range stays empty.
        if (!pair.trigger) {
            e.firstContact = static_cast<uint32_t>(contacts.size());
            btVector3 impulse(0, 0, 0);
            for (std::size_t t = first; t < last; ++t) {
                const Touch& touch = touches[t];
                for (uint32_t k = 0; k < touch.pointCount; ++k) {
                    const TouchPoint& p = touchPoints[touch.firstPoint + k];
                    contacts.push_back({FromBt(p.point), FromBt(p.normal), p.separation});
                    // Each point's impulse acts along its normal, so the sum is the total push on
                    // the first collider.
                    impulse += p.normal * p.impulse;
                }
            }
            e.contactCount = static_cast<uint32_t>(contacts.size()) - e.firstContact;
            e.impulse = FromBt(impulse);
        }
        events.push_back(e);
    };
    auto emitExit = [&](const Pair& pair) {
        events.push_back(MakeEvent(pair.trigger ? Kind::TriggerExit : Kind::CollisionExit, pair));
    };
    // Merges two sorted lists. With old pairs (1,2), (1,5) and new pairs (1,3), (1,5) the events
    // are Exit (1,2), Enter (1,3), Stay (1,5).
    while (i < touches.size()) {
        std::size_t j = i;
        while (j < touches.size() && touches[j].idA == touches[i].idA && touches[j].idB == touches[i].idB) ++j;
        const Touch& t = touches[i];
        // The pair is a trigger contact as soon as one of its colliders is a trigger.
        const Pair pair{t.idA, t.idB, t.a, t.b, t.a->isTrigger || t.b->isTrigger};
        current.push_back(pair);
        // Pairs that stopped touching before this one.
        while (p < pairs.size() && Less(pairs[p].idA, pairs[p].idB, pair.idA, pair.idB)) emitExit(pairs[p++]);
        if (p < pairs.size() && pairs[p].idA == pair.idA && pairs[p].idB == pair.idB) {
            if (pairs[p].trigger == pair.trigger) {
                emitEnterOrStay(pair, pair.trigger ? Kind::TriggerStay : Kind::CollisionStay, i, j);
            } else {
                // A collider switched between trigger and solid: the old kind of contact ends.
                emitExit(pairs[p]);
                emitEnterOrStay(pair, pair.trigger ? Kind::TriggerEnter : Kind::CollisionEnter, i, j);
            }
            ++p;
        } else {
            emitEnterOrStay(pair, pair.trigger ? Kind::TriggerEnter : Kind::CollisionEnter, i, j);
        }
        i = j;
    }
    while (p < pairs.size()) emitExit(pairs[p++]);
    // The new pairs become the baseline for the next step; the old storage is reused and cleared
    // then.
    pairs.swap(current);
}

// With suppressed set, the queues are still worked through and emptied, but no component is
// called.
void ContactEvents::Dispatch(bool suppressed) {
    dispatching = true;
    // Exits queued during this dispatch wait for the next one.
    const std::size_t exitCount = pendingExits.size();
    for (std::size_t i = 0; i < exitCount; ++i) {
        // A callback earlier in this loop may have flushed this event through FlushExitsFor
        // already.
        if (pendingExits[i].delivered) continue;
        pendingExits[i].delivered = true;
        Event e = pendingExits[i];  // the list may grow while the calls run
        Deliver(e, suppressed);
    }
    // Only the exits counted at the start go. This relies on nothing shortening the list while
    // dispatching is set.
    pendingExits.erase(pendingExits.begin(), pendingExits.begin() + static_cast<std::ptrdiff_t>(exitCount));
    // Indexed, with a copy made before each call, because callbacks can reach the same list and
    // mark entries in it.
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].delivered) continue;
        events[i].delivered = true;
        Event e = events[i];
        Deliver(e, suppressed);
    }
    events.clear();
    dispatching = false;
}

void ContactEvents::RemoveCollider(ColliderEntry* entry) {
    // The predicate has side effects, which is fine because remove_if applies it exactly once per
    // pair. It queues the Exit while both entries can still be read.
    auto it = std::remove_if(pairs.begin(), pairs.end(), [&](const Pair& pair) {
        if (pair.a != entry && pair.b != entry) return false;
        // An Enter not yet delivered is dropped along with the Exit it would need.
        bool enterPending = false;
        // Only during a dispatch can events hold an Enter that is still to be delivered. Marking
        // it delivered makes the loop in Dispatch skip it, so receivers see neither half of the
        // contact.
        if (dispatching) {
            for (Event& e : events) {
                if (e.delivered || e.idA != pair.idA || e.idB != pair.idB) continue;
                if (e.kind == Kind::TriggerEnter || e.kind == Kind::CollisionEnter) {
                    e.delivered = true;
                    enterPending = true;
                }
            }
        }
        if (!enterPending)
            pendingExits.push_back(MakeEvent(pair.trigger ? Kind::TriggerExit : Kind::CollisionExit, pair));
        // A body resting on what goes away must not stay asleep in the air.
        ColliderEntry* other = pair.a == entry ? pair.b : pair.a;
        // Kinematic bodies are left alone, as they do not fall when their support goes.
        if (other->body && other->body->inWorld && !other->body->kinematic) other->body->body->activate(true);
        return true;
    });
    pairs.erase(it, pairs.end());
}

// Delivers the outstanding Exits that involve this collider right away, while the references to it
// still resolve. After its removal from the pairs, a later Dispatch could find it gone and drop
// the calls.
void ContactEvents::FlushExitsFor(const Collider* collider, bool suppressed) {
    auto flush = [&](std::vector<Event>& list, bool exitsOnly) {
        // The size is read again on each pass because callbacks can queue further exits. The
        // reference into the list is not used after Deliver, since growth may move the elements.
        for (std::size_t i = 0; i < list.size(); ++i) {
            Event& e = list[i];
            const bool exit = e.kind == Kind::TriggerExit || e.kind == Kind::CollisionExit;
            if (e.delivered || (exitsOnly && !exit)) continue;
            if (e.a.Get() != collider && e.b.Get() != collider) continue;
            e.delivered = true;
            Event copy = e;
            Deliver(copy, suppressed);
        }
    };
    ++flushing;
    flush(pendingExits, false);
    // Exits found by EndStep sit in events instead. Enters and Stays there are left to the running
    // Dispatch.
    if (dispatching) flush(events, true);
    --flushing;
    // Lists are only shortened when no loop over them is running.
    if (!dispatching && flushing == 0) std::erase_if(pendingExits, [](const Event& e) { return e.delivered; });
}

// Touching pairs are forgotten without an Exit, so a pair still touching at the next EndStep gets
// a new Enter.
void ContactEvents::Reset() {
    touches.clear();
    touchPoints.clear();
    pairs.clear();
    current.clear();
    events.clear();
    pendingExits.clear();
    contacts.clear();
}

std::size_t ContactEvents::PendingExitCount() const {
    // Delivered entries can remain in the list until the loops over it finish, so they are not
    // counted.
    return static_cast<std::size_t>(
        std::count_if(pendingExits.begin(), pendingExits.end(), [](const Event& e) { return !e.delivered; }));
}

void ContactEvents::Deliver(Event& event, bool suppressed) {
    if (suppressed) return;
    // Each nesting level has its own scratch buffers. A callback that leads to another delivery
    // would otherwise overwrite the points and receivers its caller is still using.
    if (depth >= scratch.size()) scratch.emplace_back();
    ++depth;
    DeliverSide(event, true);
    DeliverSide(event, false);
    --depth;
}

void ContactEvents::DeliverSide(const Event& event, bool sideA) {
    const Ref<Collider>& selfRef = sideA ? event.a : event.b;
    const Ref<Collider>& otherRef = sideA ? event.b : event.a;
    Collider* self = selfRef.Get();
    Collider* other = otherRef.Get();
    // Both colliders must still exist, so a callback on side A that destroys either one cancels
    // side B's calls.
    if (!self || !other) return;
    Rigidbody* selfBody = (sideA ? event.bodyA : event.bodyB).Get();
    Rigidbody* otherBody = (sideA ? event.bodyB : event.bodyA).Get();
    GameObject* selfObject = &self->GetGameObject();
    // Stays null when the body sits on the collider's own object, which would otherwise get each
    // call twice.
    GameObject* bodyObject =
        selfBody && &selfBody->GetGameObject() != selfObject ? &selfBody->GetGameObject() : nullptr;
    const bool trigger =
        event.kind == Kind::TriggerEnter || event.kind == Kind::TriggerStay || event.kind == Kind::TriggerExit;

    if (trigger) {
        CallReceivers(selfObject, event.kind, *other, nullptr);
        // The body's object hears about its child colliders' contacts too, unless the first
        // receivers destroyed either side.
        if (bodyObject && selfRef && otherRef) CallReceivers(bodyObject, event.kind, *other, nullptr);
        return;
    }

    Scratch& s = scratch[depth - 1];
    s.points.clear();
    // Stored values are from a's point of view. Flipping them for b makes the normal and impulse
    // point into the receiver, and the relative velocity that of the other side.
    const float sign = sideA ? 1.0f : -1.0f;
    for (uint32_t i = 0; i < event.contactCount; ++i) {
        const Contact& c = contacts[event.firstContact + i];
        s.points.push_back({c.point, c.normal * sign, c.separation, self, other});
    }
    Collision collision;
    collision.collider = other;
    collision.rigidbody = otherBody;
    collision.gameObject = otherBody ? &otherBody->GetGameObject() : &other->GetGameObject();
    collision.transform = &collision.gameObject->GetTransform();
    collision.relativeVelocity = event.relativeVelocity * sign;
    collision.impulse = event.impulse * sign;
    // The span only borrows the scratch points, so a receiver has to copy contacts it wants to
    // keep after the callback.
    collision.contacts = std::span<const Collision::ContactPoint>(s.points.data(), s.points.size());
    CallReceivers(selfObject, event.kind, *other, &collision);
    if (bodyObject && selfRef && otherRef) {
        // Looked up again because the first receivers may have destroyed the other body.
        collision.rigidbody = (sideA ? event.bodyB : event.bodyA).Get();
        CallReceivers(bodyObject, event.kind, *other, &collision);
    }
}

void ContactEvents::CallReceivers(GameObject* go, Kind kind, Collider& other, const Collision* collision) {
    // Inactive objects get no calls, Exits included.
    if (!go->IsAlive() || !go->ActiveInHierarchy()) return;
    Scratch& s = scratch[depth - 1];
    // Callbacks may add or destroy components: walk a snapshot and skip the ones that went.
    s.receivers.clear();
    for (const auto& c : go->Components()) s.receivers.emplace_back(c.get());
    const Ref<Collider> otherRef(&other);
    for (std::size_t i = 0; i < s.receivers.size(); ++i) {
        Component* c = s.receivers[i].Get();
        if (!c) continue;
        // Checked before every call, since the previous receiver may have destroyed the other
        // collider or deactivated this object.
        if (!otherRef || !go->IsAlive() || !go->ActiveInHierarchy()) return;
        // An exception is logged and ends only that component's call; the remaining receivers
        // still get theirs.
        try {
            switch (kind) {
                case Kind::TriggerEnter:
                    c->OnTriggerEnter(other);
                    break;
                case Kind::TriggerStay:
                    c->OnTriggerStay(other);
                    break;
                case Kind::TriggerExit:
                    c->OnTriggerExit(other);
                    break;
                case Kind::CollisionEnter:
                    c->OnCollisionEnter(*collision);
                    break;
                case Kind::CollisionStay:
                    c->OnCollisionStay(*collision);
                    break;
                case Kind::CollisionExit:
                    c->OnCollisionExit(*collision);
                    break;
            }
        } catch (const std::exception& e) {
            Log::Exception(fmt::format("Exception in {0} of '{1}': {2}", HookName(kind), go->GetName(), e.what()));
        } catch (...) {
            Log::Exception(fmt::format("Exception in {0} of '{1}'", HookName(kind), go->GetName()));
        }
    }
}

// Supplies the callback name for the log messages above; the final return covers values outside
// the enum.
const char* ContactEvents::HookName(Kind kind) {
    switch (kind) {
        case Kind::TriggerEnter:
            return "OnTriggerEnter";
        case Kind::TriggerStay:
            return "OnTriggerStay";
        case Kind::TriggerExit:
            return "OnTriggerExit";
        case Kind::CollisionEnter:
            return "OnCollisionEnter";
        case Kind::CollisionStay:
            return "OnCollisionStay";
        case Kind::CollisionExit:
            return "OnCollisionExit";
    }
    return "a contact callback";
}

}  // namespace engine::detail
