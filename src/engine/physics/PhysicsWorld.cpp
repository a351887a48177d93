// Sections: pair filter and helpers; construction; registration; attachment; sync (colliders,
// bodies); the step (moves, pre-step, post-step, contacts).
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ColliderAccess.h"
#include "engine/physics/detail/ContactEvents.h"
#include "engine/physics/detail/PhysicsEntries.h"

namespace engine {

// ---- Pair filter and helpers -------------------------------------------------------------------

namespace detail {

// Decides which pairs of Bullet objects get a narrow-phase test at all. Bullet's default filter
// would put kinematic bodies in the static group, so a kinematic body would never meet a static
// trigger; these rules are the ones contacts are reported by.
struct PairFilter : btOverlapFilterCallback {
    // What the pair rules need to know of one Bullet object: the body it belongs to or rides on
    // (null if none), whether it is a trigger, and whether the simulation can push it.
    struct Side {
        const BodyEntry* body;
        bool trigger;
        bool dynamic;
    };
    // The user index tells which entry type the user pointer holds, so it must be tested before
    // the cast. A collider's own object never counts as dynamic, even when its body is.
    static Side Classify(const btCollisionObject* o) {
        if (o->getUserIndex() == static_cast<int>(ObjectTag::Collider)) {
            auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
            return {e->body, e->isTrigger, false};
        }
        if (o->getUserIndex() == static_cast<int>(ObjectTag::Body)) {
            auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
            // A body without solids has nothing to collide with, so it does not count as dynamic.
            return {b, false, !b->kinematic && !b->solids.empty()};
        }
        return {nullptr, false, false};
    }
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Layers must agree in both directions: each object's group has to appear in the other's
        // mask.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const Side a = Classify(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Side b = Classify(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // Parts of one body never meet, for example a trigger that rides on the body whose solids
        // surround it.
        if (a.body && a.body == b.body) return false;
        // A trigger pair needs a body on at least one side, kinematic or not; two triggers without
        // bodies are skipped. Solid pairs need a side that can be pushed, so kinematic against
        // static is dropped by the next line.
        if (a.trigger || b.trigger) return a.body || b.body;
        return a.dynamic || b.dynamic;
    }
};

}  // namespace detail

using detail::BodyEntry;
using detail::ColliderAccess;
using detail::ColliderEntry;
using detail::FromBt;
using detail::ObjectTag;
using detail::ToBt;

namespace {

// A point closer than this counts as touching; Bullet keeps contact points a little further out.
constexpr float TOUCH_DISTANCE = 0.01f;
constexpr int OPTIMIZE_AFTER_ADDS = 256;

// Colliders and bodies enabled while no world existed; the next world adopts them.
std::vector<Ref<Collider>>& WaitingColliders() {
    // A function-local static is built at the first call, so components may be enabled before any
    // other part of this code has run.
    static std::vector<Ref<Collider>> list;
    return list;
}
std::vector<Ref<Rigidbody>>& WaitingBodies() {
    static std::vector<Ref<Rigidbody>> list;
    return list;
}

// Layer 8 gives 256. Layer 31 lands in the sign bit, which is harmless because the value is used
// for bitwise tests.
int LayerGroup(int layer) { return static_cast<int>(1u << layer); }
int LayerFilter(int layer) { return Physics::GetLayerCollisionMask(layer); }

// Folds the addresses of the transform and all its ancestors into one value. A change of parent
// anywhere up the chain changes the result, so a stored value reveals that the owning body may
// have changed without hooking into reparenting.
uint64_t Ancestry(const Transform& t) {
    uint64_t h = 1469598103934665603ull;
    for (const Transform* p = &t; p; p = p->GetParent()) {
        h ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
        h *= 1099511628211ull;
    }
    return h;
}

// The collider's own fields differ from those last applied to Bullet: its shape must be built again.
bool FieldsChanged(const ColliderEntry& e) {
    const Collider& c = *e.collider;
    return c.isTrigger != e.isTrigger || !(c.center == e.center) || !(ColliderAccess::ShapeKey(c) == e.shapeKey);
}

// Positions within about 0.00001 units count as equal. The absolute value of the dot product is
// taken because q and -q describe the same rotation.
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

// The rules a contact between two colliders is reported by (per collider, where the broad-phase
// filter works per Bullet object).
bool PairAllowed(const ColliderEntry& a, const ColliderEntry& b) {
    if (Physics::GetIgnoreLayerCollision(a.layer, b.layer)) return false;
    if (a.body && a.body == b.body) return false;
    if (a.isTrigger || b.isTrigger) return a.body || b.body;
    // At least one side must be a solid part of a non-kinematic body.
    return (a.InCompound() && !a.body->kinematic) || (b.InCompound() && !b.body->kinematic);
}

// Maps one side of a contact point back to its collider. Standalone objects ignore the child
// index, which may then refer to something inside the shape, such as a triangle.
ColliderEntry* ResolveContact(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == static_cast<int>(ObjectTag::Collider))
        return static_cast<ColliderEntry*>(o->getUserPointer());
    if (o->getUserIndex() != static_cast<int>(ObjectTag::Body)) return nullptr;
    auto* b = static_cast<BodyEntry*>(o->getUserPointer());
    // Without a compound the body uses its single solid's shape directly, so the index says
    // nothing and the first solid is the answer.
    if (!b->compound) return b->solids.empty() ? nullptr : b->solids[0];
    // For a compound, the child index equals the position in solids, because RebuildBody fills
    // both in the same order.
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return nullptr;
    return b->solids[static_cast<std::size_t>(childIndex)];
}

// Bullet damps as v *= (1 - d)^dt; the drag of a body multiplies by 1 / (1 + drag * dt) per step.
constexpr int COLLISION_POOL_SIZE = 1024;

// Solves (1 - d)^dt = 1 / (1 + drag * dt) for d. With drag 1 and dt 0.02 the step factor is 1 /
// 1.02 = 0.980, d is 1 - 0.980^50, about 0.63, and Bullet's (1 - 0.63)^0.02 gives 0.980 back.
float DampingFor(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

// ---- Construction --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsSettings& s) : settings(s) {
    // A sync can build bodies before the first step, and their damping depends on the step length,
    // so take the configured one early.
    if (Time::fixedDeltaTime > 0.0f) lastDt = Time::fixedDeltaTime;
    // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms (about 4 MB); a level keeps
    // 150 or so, and past a pool's end Bullet takes them from the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = COLLISION_POOL_SIZE;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = COLLISION_POOL_SIZE;
    configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    // The default configuration sends sphere-box pairs through GJK and EPA; the dedicated test is
    // exact for this pair and several times faster.
    sphereBox = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    // Bullet looks algorithms up by ordered shape pair. The swapped function serves the box-first
    // order and tells the algorithm that the sphere is the second object.
    boxSphere = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    boxSphere->m_swapped = true;
    dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, sphereBox.get());
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, boxSphere.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    // Must be in place before any object is added, since pairs are filtered as they are found.
    pairFilter = std::make_unique<detail::PairFilter>();
    world->getPairCache()->setOverlapFilterCallback(pairFilter.get());
    // Static objects sleep; the ones that move get their bounds updated by hand.
    world->setForceUpdateAllAabbs(false);
    world->getSolverInfo().m_numIterations = settings.solverIterations;
    contacts = std::make_unique<detail::ContactEvents>();

    Physics::ApplySettings(settings);
    // Records what has just been applied, so that Sync reacts to later changes of gravity or
    // matrix and not to these first values.
    appliedGravity = Physics::gravity;
    world->setGravity(ToBt(appliedGravity));
    appliedMatrixVersion = Physics::matrixVersion;

    if (current) Log::Warning("A second PhysicsWorld was created; the newest one is current");
    current = this;
    // Creates entries for components enabled earlier. Their Bullet objects follow at the first
    // Sync.
    AdoptWaiting();
}

PhysicsWorld::~PhysicsWorld() {
    if (Engine* e = Engine::Current()) e->RemoveModule(this);
    // A newer world may already be current; leave it in place then.
    if (current == this) current = nullptr;
    contacts->Reset();
    // Bullet objects leave the world before anything they point at goes.
    for (auto& e : colliders) {
        if (!e) continue;
        RemoveStandalone(*e);
        // Living components outlast the world: they lose their entry and go back to the waiting
        // list, from which the next world adopts them.
        if (Collider* c = e->collider; c && c->IsAlive()) {
            c->entry = nullptr;
            WaitingColliders().emplace_back(c);
        }
    }
    for (auto& b : bodies) {
        if (!b) continue;
        RemoveBodyFromWorld(*b);
        if (Rigidbody* rb = b->rb; rb && rb->IsAlive()) {
            rb->entry = nullptr;
            WaitingBodies().emplace_back(rb);
        }
    }
    colliders.clear();
    bodies.clear();
    // The world goes first because it holds raw pointers to the solver, broad phase, dispatcher
    // and configuration. The dispatcher likewise goes before the create functions and
    // configuration it refers to.
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    sphereBox.reset();
    boxSphere.reset();
    configuration.reset();
}

// Only sets a flag, which is passed along when contact events are dispatched or flushed.
void PhysicsWorld::Shutdown() { shuttingDown = true; }

int PhysicsWorld::BulletObjectCount() const { return world->getNumCollisionObjects(); }

std::size_t PhysicsWorld::TouchingPairCount() const { return contacts->TouchingPairCount(); }

void PhysicsWorld::SyncTransforms() { Sync(); }

// Syncs at most once per frame and fixed step unless colliders or bodies were added, removed or
// reattached. A transform moved after that sync is not noticed here until the frame or step count
// advances; SyncTransforms forces it.
void PhysicsWorld::SyncIfStale() {
    if (structureChanged || syncedFrame != Time::frameCount || syncedFixedStep != Time::fixedStepCount) Sync();
}

// ---- Registration ----------------------------------------------------------------------------

void PhysicsWorld::Enable(Collider& collider) {
    // An existing entry means the collider is already registered, so enabling twice does nothing.
    if (collider.entry) return;
    if (current)
        current->Add(collider);
    else
        WaitingColliders().emplace_back(&collider);
}

void PhysicsWorld::Disable(Collider& collider) {
    if (collider.entry) {
        // Goes through the entry's owner, which need not be the current world.
        collider.entry->owner->Remove(collider);
        return;
    }
    // Not registered, so it may still be waiting. References whose collider has died are dropped
    // in the same pass.
    std::erase_if(WaitingColliders(), [&](const Ref<Collider>& r) {
        Collider* c = r.Get();
        return !c || c == &collider;
    });
}

void PhysicsWorld::Destroyed(Collider& collider) {
    // Removal comes first, so the entry is gone by the time the exits are delivered.
    Disable(collider);
    // The surviving side hears the Exit now, while this collider can still be looked at.
    if (current) current->contacts->FlushExitsFor(&collider, current->shuttingDown);
}

void PhysicsWorld::Enable(Rigidbody& body) {
    if (body.entry) return;
    if (current)
        current->Add(body);
    else
        WaitingBodies().emplace_back(&body);
}

void PhysicsWorld::Disable(Rigidbody& body) {
    if (body.entry) {
        body.entry->owner->Remove(body);
        return;
    }
    std::erase_if(WaitingBodies(), [&](const Ref<Rigidbody>& r) {
        Rigidbody* b = r.Get();
        return !b || b == &body;
    });
}

void PhysicsWorld::AdoptWaiting() {
    // Bodies first, so the colliders find them.
    auto waitingBodies = std::move(WaitingBodies());
    // A moved-from vector has an unspecified content, so it is emptied explicitly before new
    // entries can wait in it.
    WaitingBodies().clear();
    for (auto& r : waitingBodies)
        if (Rigidbody* rb = r.Get(); rb && !rb->entry && rb->IsActiveAndEnabled()) Add(*rb);
    auto waitingColliders = std::move(WaitingColliders());
    WaitingColliders().clear();
    for (auto& r : waitingColliders)
        if (Collider* c = r.Get(); c && !c->entry && c->IsActiveAndEnabled()) Add(*c);
}

// Creates the entry and finds its body, but no Bullet object yet: built is still false, so the
// next Sync describes and adds the shape.
void PhysicsWorld::Add(Collider& collider) {
    auto e = std::make_unique<ColliderEntry>();
    e->owner = this;
    e->collider = &collider;
    e->transform = &collider.GetTransform();
    e->id = nextColliderId++;
    e->listIndex = colliders.size();
    // The entry lives on the heap, so this pointer stays good when the list grows or is compacted.
    collider.entry = e.get();
    ColliderEntry& entry = *e;
    colliders.push_back(std::move(e));
    Attach(entry, FindBody(collider));
    entry.ancestry = Ancestry(*entry.transform);
    structureChanged = true;
}

// Undoes Add in dependency order: contacts forget the entry, the body lets go of its shape, the
// standalone object leaves Bullet, and then the entry is freed. The slot stays as a null hole so
// the listIndex of the others still holds; CompactLists closes it later.
void PhysicsWorld::Remove(Collider& collider) {
    ColliderEntry* e = collider.entry;
    contacts->RemoveCollider(e);
    Attach(*e, nullptr);
    RemoveStandalone(*e);
    collider.entry = nullptr;
    colliders[e->listIndex].reset();
    ++colliderHoles;
    structureChanged = true;
}

void PhysicsWorld::Add(Rigidbody& rb) {
    auto b = std::make_unique<BodyEntry>();
    b->owner = this;
    b->rb = &rb;
    b->transform = &rb.GetTransform();
    b->id = nextBodyId++;
    b->listIndex = bodies.size();
    // An empty shape that the Bullet body can hold whenever its real shape is missing or about to
    // be freed.
    b->emptyShape = std::make_unique<btCompoundShape>(false);
    // Never equal to a field value, so the first step takes the authored velocities.
    const float unset = std::numeric_limits<float>::quiet_NaN();
    b->lastVelocity = b->lastAngularVelocity = {unset, unset, unset};
    // Must be set before the reattachment below, because FindBody only accepts bodies that have an
    // entry.
    rb.entry = b.get();
    bodies.push_back(std::move(b));
    // Colliders below this body now move with it (unless a nearer body holds them).
    for (Collider* c : rb.GetGameObject().GetComponentsInChildren<Collider>(false))
        if (c->entry) Reattach(*c->entry);
    structureChanged = true;
}

// Precondition: the body is registered here, since its entry is used unchecked.
void PhysicsWorld::Remove(Rigidbody& rb) {
    BodyEntry* b = rb.entry;
    RemoveBodyFromWorld(*b);
    // A copy, because Attach erases from the body's own list while the loop runs.
    std::vector<ColliderEntry*> attached = b->colliders;
    for (ColliderEntry* e : attached) Attach(*e, nullptr);
    // Cleared between detaching and reattaching, so FindBody passes over this body and picks the
    // next one up the hierarchy, or none.
    rb.entry = nullptr;
    for (ColliderEntry* e : attached) Reattach(*e);
    bodies[b->listIndex].reset();
    ++bodyHoles;
    structureChanged = true;
}

// ---- Attachment ------------------------------------------------------------------------------------

BodyEntry* PhysicsWorld::FindBody(const Collider& collider) const {
    // Starts at the collider's own object, so the nearest body wins. Bodies without an entry in
    // this world, such as disabled ones, are passed over and the search goes on upwards.
    for (const Transform* t = &collider.GetTransform(); t; t = t->GetParent()) {
        for (const auto& c : t->GetGameObject().Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            if (rb && rb->entry && rb->entry->owner == this) return rb->entry;
        }
    }
    return nullptr;
}

// Moves a collider between bodies, with null meaning none. It updates lists and marks what is
// stale; the Bullet side is rebuilt at the next Sync.
void PhysicsWorld::Attach(ColliderEntry& entry, BodyEntry* body) {
    if (entry.body == body) return;
    if (BodyEntry* old = entry.body) {
        // A child index of 0 or more means this collider's shape is part of the body's current
        // Bullet shape.
        if (entry.childIndex >= 0) {
            // The old body's shape refers to this collider's shape: take it out of Bullet until rebuilt.
            RemoveBodyFromWorld(*old);
            if (old->body) old->body->setCollisionShape(old->emptyShape.get());
            old->compound.reset();
            // The whole shape is dropped, so none of its solids has a child index any more;
            // RebuildBody assigns new ones.
            for (ColliderEntry* s : old->solids) s->childIndex = -1;
            old->solids.clear();
            old->needsRebuild = true;
        }
        std::erase(old->colliders, &entry);
    }
    entry.body = body;
    if (body) {
        // Kept sorted by id, so the order of a body's children follows registration order and not
        // the order of attachment.
        auto at = std::lower_bound(body->colliders.begin(), body->colliders.end(), &entry,
                                   [](const ColliderEntry* x, const ColliderEntry* y) { return x->id < y->id; });
        body->colliders.insert(at, &entry);
    }
    // Standalone or part of a body: built again either way (a solid one then rebuilds the body).
    entry.built = false;
    structureChanged = true;
}

void PhysicsWorld::Reattach(ColliderEntry& entry) {
    Attach(entry, FindBody(*entry.collider));
    entry.ancestry = Ancestry(*entry.transform);
}

// ---- Sync --------------------------------------------------------------------------------------------

void PhysicsWorld::Sync() {
    // Collects the transforms whose change flag was seen. Flags are cleared at the end, because a
    // body and its colliders may share one transform and each must still find the flag set.
    seen.clear();
    const bool matrixChanged = Physics::matrixVersion != appliedMatrixVersion;
    appliedMatrixVersion = Physics::matrixVersion;
    if (!(Physics::gravity == appliedGravity)) {
        appliedGravity = Physics::gravity;
        world->setGravity(ToBt(appliedGravity));
        // Bullet's setGravity reaches active bodies only, so sleeping ones would keep the old
        // value without this loop.
        for (auto& b : bodies)
            if (b && b->body && b->useGravity && !b->kinematic) b->body->setGravity(ToBt(appliedGravity));
    }

    for (auto& b : bodies) {
        if (!b) continue;
        Transform& t = *b->transform;
        if (t.hasChanged) {
            b->poseDirty = true;
            seen.push_back(&t);
        }
        // Bullet takes layer group and mask when an object is added, so a new matrix means taking
        // bodies out and adding them again.
        if (matrixChanged) b->needsRebuild = true;
    }
    // Colliders go before bodies: a changed solid marks its body for rebuilding, and the loop
    // after this one then rebuilds each such body once, however many of its solids changed.
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        ColliderEntry* e = colliders[i].get();
        if (!e) continue;
        // Most colliders neither moved nor changed a field since the last sync.
        if (e->built && !matrixChanged && !e->transform->hasChanged && !FieldsChanged(*e)) continue;
        SyncCollider(*e, matrixChanged);
    }
    for (auto& b : bodies)
        if (b) SyncBody(*b);

    // Done after both passes have read the flags. The next change sets them again.
    for (Transform* t : seen) t->hasChanged = false;
    seen.clear();
    // Objects added one by one make a loose tree; rebuild it after a level's worth of them.
    if (addedSinceOptimize >= OPTIMIZE_AFTER_ADDS) {
        broadphase->optimize();
        addedSinceOptimize = 0;
    }
    structureChanged = false;
    syncedFrame = Time::frameCount;
    syncedFixedStep = Time::fixedStepCount;
}

// Chooses the cheapest update that is enough: build again, move the standalone object, or check
// the place within the body.
void PhysicsWorld::SyncCollider(ColliderEntry& e, bool matrixChanged) {
    Collider& c = *e.collider;
    Transform& t = *e.transform;
    bool rebuild = !e.built;
    const bool moved = t.hasChanged;
    if (moved) {
        seen.push_back(&t);
        // The chain of parents changed, so another body may now own this collider.
        if (Ancestry(t) != e.ancestry) {
            Reattach(e);
            rebuild = true;
        }
        if (c.GetGameObject().GetLayer() != e.layer) rebuild = true;
        // The shape was described at the recorded scale, so a new scale needs a new shape and not
        // just a new pose.
        if (!(t.GetLossyScale() == e.scale)) rebuild = true;
    }
    if (FieldsChanged(e)) rebuild = true;
    // After a matrix change, standalone objects are added again here to get their new mask. Solids
    // of a body get theirs from the body's rebuild.
    if (rebuild || (matrixChanged && e.object)) {
        BuildCollider(e);
        return;
    }
    if (!moved || !e.hasShape) return;
    if (e.object) {
        e.pose = detail::MakeTransform(t.GetRotation(), t.TransformPoint(c.center));
        PlaceStandalone(e);
    } else if (e.childIndex >= 0 && !e.body->needsRebuild) {
        const btTransform pose = detail::MakeTransform(t.GetRotation(), t.TransformPoint(c.center));
        // Compares the place relative to the body. If body and collider both moved 5 units along
        // x, the local pose is unchanged and nothing is rebuilt; if the collider moved on its own,
        // the compound and centre of mass are out of date.
        const btTransform local = BodyFrameFromTransform(*e.body).inverse() * pose;
        if (!SamePose(local, e.localPose)) e.body->needsRebuild = true;
    }
}

void PhysicsWorld::BuildCollider(ColliderEntry& e) {
    Collider& c = *e.collider;
    // Whatever refers to the old shape leaves Bullet first.
    if (e.childIndex >= 0 && e.body) {
        BodyEntry& b = *e.body;
        RemoveBodyFromWorld(b);
        // The body may outlive this shape, so it is given the empty one before the old shape is
        // replaced below.
        if (b.body) b.body->setCollisionShape(b.emptyShape.get());
        b.compound.reset();
        for (ColliderEntry* s : b.solids) s->childIndex = -1;
        b.solids.clear();
        b.needsRebuild = true;
    }
    RemoveStandalone(e);

    const Transform& t = *e.transform;
    detail::ShapeDesc desc;
    btTransform pose;
    e.hasShape = ColliderAccess::Describe(c, desc, pose);
    e.shape = desc;
    e.pose = pose;
    // From here on the applied values are recorded; FieldsChanged and SyncCollider compare against
    // them to detect the next change.
    e.isTrigger = c.isTrigger;
    e.center = c.center;
    e.shapeKey = ColliderAccess::ShapeKey(c);
    e.layer = c.GetGameObject().GetLayer();
    e.scale = t.GetLossyScale();
    // Set even when no shape results, so a collider that cannot be described is not tried again at
    // each sync but when something about it changes.
    e.built = true;
    e.btShape = e.hasShape ? desc.CreateBulletShape() : nullptr;
    if (!e.btShape) e.hasShape = false;
    if (!e.hasShape) return;
    if (e.InCompound())
        e.body->needsRebuild = true;
    else
        AddStandalone(e);
}

// Adds a collider as a Bullet object of its own, at the pose BuildCollider has just recorded.
void PhysicsWorld::AddStandalone(ColliderEntry& e) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(e.btShape.get());
    o->setWorldTransform(e.pose);
    o->setInterpolationWorldTransform(e.pose);
    // An object that rides on a body is moved by code, which Bullet calls kinematic; one without a
    // body is static. A trigger is detected but pushes nothing.
    int flags = e.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (e.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setUserIndex(static_cast<int>(ObjectTag::Collider));
    o->setUserPointer(&e);
    // Static objects sleep, so a sleeping body resting on them costs nothing; objects that ride on
    // a body stay awake so they meet static triggers and colliders.
    o->forceActivationState(e.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world->addCollisionObject(o.get(), LayerGroup(e.layer), LayerFilter(e.layer));
    e.object = std::move(o);
    ++addedSinceOptimize;
}

void PhysicsWorld::RemoveStandalone(ColliderEntry& e) {
    if (!e.object) return;
    world->removeCollisionObject(e.object.get());
    e.object.reset();
}

// Writes both transforms, so the jump does not look like motion between them. The bounds are
// refreshed here because the world does not update those of sleeping objects by itself.
void PhysicsWorld::PlaceStandalone(ColliderEntry& e) {
    e.object->setWorldTransform(e.pose);
    e.object->setInterpolationWorldTransform(e.pose);
    world->updateSingleAabb(e.object.get());
}

// Position and rotation of the transform, without its scale. Bullet's own frame differs: it sits
// at the centre of mass.
btTransform PhysicsWorld::BodyFrameFromTransform(const BodyEntry& b) const {
    const Transform& t = *b.transform;
    return detail::MakeTransform(t.GetRotation(), t.GetPosition());
}

void PhysicsWorld::AddBodyToWorld(BodyEntry& b) {
    if (b.inWorld || !b.body) return;
    // A body is one Bullet object, so it carries the union of its solids' layers: solids on layers
    // 8 and 12 give the group 256 + 4096 = 4352.
    int group = 0, mask = 0;
    for (const ColliderEntry* s : b.solids) {
        group |= LayerGroup(s->layer);
        mask |= LayerFilter(s->layer);
    }
    // Without solids the mask stays 0, so the layer test rejects each pair this body could form.
    if (b.solids.empty()) group = LayerGroup(b.rb->GetGameObject().GetLayer());
    world->addRigidBody(b.body.get(), group, mask);
    b.inWorld = true;
}

void PhysicsWorld::RemoveBodyFromWorld(BodyEntry& b) {
    if (!b.inWorld) return;
    world->removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Derives everything Bullet holds for a body from its current colliders and fields: solids, centre
// of mass, shape, mass, flags and pose. The body is out of the world meanwhile, as these must not
// change under the broad phase and solver.
void PhysicsWorld::RebuildBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    RemoveBodyFromWorld(b);
    const btTransform frame = BodyFrameFromTransform(b);
    const btTransform toLocal = frame.inverse();

    for (ColliderEntry* s : b.solids) s->childIndex = -1;
    b.solids.clear();
    // Sums for the centre of mass, weighted by volume as if all solids had one density. Volume 1
    // at x = 0 and volume 3 at x = 4 give 12 / 4 = 3.
    float volume = 0.0f;
    btVector3 weighted(0, 0, 0), plain(0, 0, 0);
    for (ColliderEntry* e : b.colliders) {
        if (!e->built || !e->InCompound()) continue;
        const Transform& t = *e->transform;
        e->pose = detail::MakeTransform(t.GetRotation(), t.TransformPoint(e->center));
        e->localPose = toLocal * e->pose;
        // Must match the order in which children are added to the compound below, since
        // ResolveContact turns this index back into a collider.
        e->childIndex = static_cast<int>(b.solids.size());
        b.solids.push_back(e);
        const float v = e->shape.Volume();
        volume += v;
        weighted += e->localPose.getOrigin() * v;
        plain += e->localPose.getOrigin();
    }

    btCollisionShape* shape = b.emptyShape.get();
    b.compound.reset();
    b.com.setValue(0, 0, 0);
    if (!b.solids.empty()) {
        // When no solid has a volume, the plain average of their origins is used, which also
        // avoids dividing by zero.
        b.com = volume > 0.0f ? weighted / volume : plain / static_cast<float>(b.solids.size());
        const ColliderEntry* only = b.solids.size() == 1 ? b.solids[0] : nullptr;
        // A unit quaternion with |w| near 1 is no rotation. Such a shape needs no compound around
        // it.
        if (only && std::fabs(std::fabs(only->localPose.getRotation().getW()) - 1.0f) < 1e-6f) {
            // One shape with the body's orientation: use it directly, centred on the centre of mass.
            b.com = only->localPose.getOrigin();
            shape = only->btShape.get();
        } else {
            // The flag turns on a bounding tree inside the compound, used here from nine children
            // up; fewer are tested one by one.
            b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
            // Bullet takes the origin of a body as its centre of mass, so the children are shifted
            // to put that point at zero.
            const btTransform shift(btQuaternion::getIdentity(), -b.com);
            for (const ColliderEntry* s : b.solids) b.compound->addChildShape(shift * s->localPose, s->btShape.get());
            shape = b.compound.get();
        }
    }

    const bool kinematic = rb.isKinematic;
    const float mass = std::max(rb.mass, 1e-6f);
    if (!(rb.mass > 0.0f) && !kinematic)
        Log::Warning("Rigidbody on '{0}' has mass {1}; using a tiny positive mass", rb.GetGameObject().GetName(),
                     rb.mass);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        // A body without a shape still needs inertia to be turned by torques. This is the value of
        // a solid cube with side 1: mass 6 gives 1 about each axis.
        if (b.solids.empty())
            inertia.setValue(mass / 6.0f, mass / 6.0f, mass / 6.0f);
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    // The Bullet body is created once and then reused, so a later rebuild of a non-kinematic body
    // keeps its velocities.
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(static_cast<int>(ObjectTag::Body));
        b.body->setUserPointer(&b);
    } else {
        b.body->setCollisionShape(shape);
    }
    btRigidBody& body = *b.body;
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    // setMassProps marks a zero-mass body static, so the flags come after it.
    if (kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(flags);
        // Bullet's activate does not replace DISABLE_DEACTIVATION, so a body that was kinematic
        // has to be forced back to the normal state or it would never sleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION || b.kinematic) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    body.updateInertiaTensor();
    b.kinematic = kinematic;
    // Keeps the field as written, not the clamped mass; otherwise a mass of 0 would differ from
    // the record at each sync and rebuild the body again and again.
    b.mass = rb.mass;

    // Moves from the transform's origin to the centre of mass, where Bullet expects its pose.
    const btTransform world0 = frame * btTransform(btQuaternion::getIdentity(), b.com);
    body.setWorldTransform(world0);
    body.setInterpolationWorldTransform(world0);
    b.needsRebuild = false;
    b.poseDirty = false;
    // Comes before the body is added, because adding hands the world's gravity to bodies that do
    // not carry the flag set in here.
    ApplyBodyFields(b, true);
    AddBodyToWorld(b);

    // Handled last, since the steps above wake the body. The field and the remembered velocity are
    // both zeroed, so PreStep sees no difference and does not wake it again.
    if (rb.sleepRequest == Rigidbody::SleepRequest::Sleep && !kinematic) {
        body.forceActivationState(ISLAND_SLEEPING);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        b.lastVelocity = rb.velocity = Vector3::Zero();
        b.lastAngularVelocity = rb.angularVelocity = Vector3::Zero();
    }
    rb.sleepRequest = Rigidbody::SleepRequest::None;
}

// Copies the Rigidbody fields that differ from those last applied; force applies all of them to a
// new or rebuilt body.
void PhysicsWorld::ApplyBodyFields(BodyEntry& b, bool force) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    // Mass and kinematic state also affect inertia, flags and activation, so they are left to
    // RebuildBody, which SyncBody calls next.
    if (!force && (rb.isKinematic != b.kinematic || rb.mass != b.mass)) {
        b.needsRebuild = true;
        return;
    }
    // The step length belongs to the test because DampingFor depends on it.
    if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag || b.dampingStep != lastDt) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.dampingStep = lastDt;
        body.setDamping(DampingFor(rb.drag, lastDt), DampingFor(rb.angularDrag, lastDt));
    }
    if (force || rb.useGravity != b.useGravity) {
        b.useGravity = rb.useGravity;
        if (rb.useGravity && !b.kinematic) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(Physics::gravity));
        } else {
            // The flag stops the world from handing its gravity back to this body later.
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    const int constraints = static_cast<int>(rb.constraints);
    if (force || constraints != b.constraints) {
        b.constraints = constraints;
        // Bullet multiplies motion by these factors per axis: 0 freezes the axis, 1 leaves it
        // free.
        auto free = [&](Rigidbody::Constraints flag) { return HasFlag(rb.constraints, flag) ? 0.0f : 1.0f; };
        using C = Rigidbody::Constraints;
        body.setLinearFactor(btVector3(free(C::FreezePositionX), free(C::FreezePositionY), free(C::FreezePositionZ)));
        body.setAngularFactor(btVector3(free(C::FreezeRotationX), free(C::FreezeRotationY), free(C::FreezeRotationZ)));
    }
    const int ccd = static_cast<int>(rb.collisionDetectionMode);
    if (force || ccd != b.ccd) {
        b.ccd = ccd;
        // Radius 0 turns continuous detection off. Otherwise the swept sphere is sized to stay
        // inside the shape: bounds of 1 x 2 x 0.5 give 0.4 * 0.5 = 0.2, and motion beyond that
        // distance in a step is swept.
        float radius = 0.0f;
        if (ccd != 0 && !b.solids.empty()) {
            btVector3 lo, hi;
            body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 size = hi - lo;
            radius = 0.4f * std::min({size.x(), size.y(), size.z()});
        }
        body.setCcdMotionThreshold(radius);
        body.setCcdSweptSphereRadius(radius);
    }
    if (force) body.setSleepingThresholds(settings.sleepThreshold, settings.sleepThreshold);
}

void PhysicsWorld::SyncBody(BodyEntry& b) {
    if (!b.needsRebuild && b.body) ApplyBodyFields(b, false);
    // Tested after ApplyBodyFields because that call may itself ask for a rebuild. RebuildBody
    // also places the body, so the pose code below is skipped.
    if (b.needsRebuild || !b.body) {
        RebuildBody(b);
        return;
    }
    if (!b.poseDirty) return;
    b.poseDirty = false;
    btRigidBody& body = *b.body;
    const btTransform pose = BodyFrameFromTransform(b) * btTransform(btQuaternion::getIdentity(), b.com);
    body.setWorldTransform(pose);
    // A kinematic body moved by MovePosition keeps its previous pose as the interpolation start,
    // so the step derives its velocity from the move; anything else is a teleport.
    if (!(b.kinematic && b.movedThisStep)) body.setInterpolationWorldTransform(pose);
    // A teleported body may have lost its support, so it must not go on sleeping in the air.
    if (!b.kinematic) body.activate(true);
    if (b.inWorld) world->updateSingleAabb(&body);
}

// ---- The step ------------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    // Rejects zero, negative and NaN steps alike.
    if (!(dt > 0.0f)) return;
    // Set before Sync, which converts drag to damping for this step length.
    lastDt = dt;
    // Targets are written to the transforms first, so Sync carries them into Bullet like any other
    // move.
    ApplyMoves();
    Sync();
    PreStep(dt);
    // With 0 substeps Bullet advances once by exactly dt and does no time splitting or
    // interpolation of its own.
    world->stepSimulation(dt, 0, dt);
    PostStep();
    CollectContacts();
    // Events go out once the poses are written back and the loops over bodies and manifolds are
    // over. Compacting follows, as handlers may have left more holes.
    contacts->Dispatch(shuttingDown);
    CompactLists();
}

void PhysicsWorld::ApplyMoves() {
    for (auto& b : bodies) {
        if (!b) continue;
        Rigidbody& rb = *b->rb;
        if (!rb.hasMovePosition && !rb.hasMoveRotation) continue;
        Transform& t = rb.GetTransform();
        if (rb.hasMovePosition) t.SetPosition(rb.movePosition);
        if (rb.hasMoveRotation) t.SetRotation(rb.moveRotation.Normalized());
        rb.hasMovePosition = rb.hasMoveRotation = false;
        // Marks a kinematic move, so SyncBody leaves the old pose for Bullet to derive a velocity
        // from. A non-kinematic body is simply teleported.
        b->movedThisStep = rb.isKinematic;
    }
}

void PhysicsWorld::PreStep(float dt) {
    for (auto& entry : bodies) {
        if (!entry || !entry->inWorld) continue;
        BodyEntry& b = *entry;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            // Forces do not act on a kinematic body. They are discarded, so they cannot burst out
            // if it becomes dynamic later.
            rb.pendingForce = rb.pendingImpulse = rb.pendingAcceleration = rb.pendingVelocityChange = {};
            rb.pendingTorque = rb.pendingAngularImpulse = rb.pendingAngularAcceleration = {};
            rb.pendingAngularVelocityChange = {};
            rb.hasPendingForces = false;
            b.wasActive = true;
            continue;
        }
        // Velocities written by code since the last step.
        if (!(rb.velocity == b.lastVelocity)) {
            // The factor zeroes the axes frozen by constraints, even if code wrote a velocity
            // along them.
            body.setLinearVelocity(ToBt(rb.velocity) * body.getLinearFactor());
            body.activate(true);
        }
        if (!(rb.angularVelocity == b.lastAngularVelocity)) {
            // Limits the written spin before the solver sees it; PostStep limits it again
            // afterwards.
            const Vector3 spin = Vector3::ClampMagnitude(rb.angularVelocity, rb.maxAngularVelocity);
            body.setAngularVelocity(ToBt(spin) * body.getAngularFactor());
            body.activate(true);
        }
        // Added on top of any velocity written above, so setting a velocity and then pushing in
        // the same step both count.
        if (rb.hasPendingForces) {
            const float mass = std::max(b.mass, 1e-6f);
            // An acceleration becomes a force through the mass: 3 on a body of mass 2 adds a force
            // of 6, which at dt 0.02 changes the speed by 0.06 whatever the mass. Velocity changes
            // become impulses in the same way.
            body.applyCentralForce(ToBt(rb.pendingForce + rb.pendingAcceleration * mass));
            body.applyCentralImpulse(ToBt(rb.pendingImpulse + rb.pendingVelocityChange * mass));
            body.applyTorque(ToBt(rb.pendingTorque));
            body.applyTorqueImpulse(ToBt(rb.pendingAngularImpulse));
            // Angular accelerations and velocity changes ignore inertia, so they are added
            // straight to the spin; the acceleration is first multiplied by dt.
            const btVector3 spin = ToBt(rb.pendingAngularAcceleration * dt + rb.pendingAngularVelocityChange);
            body.setAngularVelocity(body.getAngularVelocity() + spin * body.getAngularFactor());
            rb.pendingForce = rb.pendingImpulse = rb.pendingAcceleration = rb.pendingVelocityChange = {};
            rb.pendingTorque = rb.pendingAngularImpulse = rb.pendingAngularAcceleration = {};
            rb.pendingAngularVelocityChange = {};
            rb.hasPendingForces = false;
            body.activate(true);
        }
        // The velocity with which the body enters the step, before the solver changes it. Forces
        // and gravity are not in it yet, as Bullet integrates them during the step.
        b.stepVelocity = FromBt(body.getLinearVelocity());
        b.wasActive = body.isActive();
    }
}

void PhysicsWorld::PostStep() {
    for (auto& entry : bodies) {
        if (!entry || !entry->inWorld) continue;
        BodyEntry& b = *entry;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            // For a kinematic body this is the velocity Bullet derived from its move during the
            // step.
            b.stepVelocity = FromBt(body.getLinearVelocity());
            b.movedThisStep = false;
            continue;
        }
        btVector3 w = body.getAngularVelocity();
        const float maxSpin = std::max(rb.maxAngularVelocity, 0.0f);
        // The squared length is above a limit of at least 0 here, so it is not zero and the
        // division below is valid.
        if (w.length2() > maxSpin * maxSpin) {
            w *= maxSpin / w.length();
            body.setAngularVelocity(w);
        }
        // The field and the remembered copy get the same value, so a difference at the next
        // PreStep means that code wrote the field.
        rb.velocity = b.lastVelocity = FromBt(body.getLinearVelocity());
        rb.angularVelocity = b.lastAngularVelocity = FromBt(w);
        // Asleep before and after means nothing moved, and skipping keeps the transform untouched.
        // A body that fell asleep during this step still gets its last pose.
        if (!b.wasActive && !body.isActive()) continue;

        const btTransform frame = b.Frame();
        Transform& t = *b.transform;
        t.SetPositionAndRotation(FromBt(frame.getOrigin()), FromBt(frame.getRotation()));
        // This change came from the simulation. Left set, the flag would make the next Sync treat
        // it as a teleport and wake the body.
        t.hasChanged = false;
        // The body's colliders moved with it: standalone ones (triggers, meshes) follow now; the
        // shape's own children keep their place in the body.
        for (ColliderEntry* e : b.colliders) {
            Transform& ct = *e->transform;
            if (e->object) {
                e->pose = detail::MakeTransform(ct.GetRotation(), ct.TransformPoint(e->center));
                PlaceStandalone(*e);
            }
            ct.hasChanged = false;
        }
        // Bullet refreshed the bounds before it integrated the motion, so they are brought up to
        // the final pose here for queries between steps.
        world->updateSingleAabb(&body);
    }
}

// Reports touches per pair of colliders, while Bullet keeps its manifolds per pair of objects.
// Touches are added between BeginStep and EndStep.
void PhysicsWorld::CollectContacts() {
    contacts->BeginStep();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Distance is negative when shapes overlap: -0.02 counts as a touch, while 0.015 is a
            // near miss that Bullet keeps for later.
            if (p.getDistance() > TOUCH_DISTANCE) continue;
            ColliderEntry* a = ResolveContact(o0, p.m_index0);
            ColliderEntry* b = ResolveContact(o1, p.m_index1);
            // Each point is resolved and checked by itself, because points of one manifold can
            // belong to different children of a compound.
            if (!a || !b || a == b || !PairAllowed(*a, *b)) continue;
            // The midpoint between the two surfaces, which are apart or overlapping by the contact
            // distance.
            const btVector3 point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
            contacts->AddTouch(a, b, point, p.m_normalWorldOnB, p.getDistance(), p.getAppliedImpulse());
        }
    }
    contacts->EndStep();
}

void PhysicsWorld::CompactLists() {
    // Compacts when there are more than 64 holes and they exceed a quarter of the list. 100 holes
    // in 300 slots qualify (400 > 300), 100 in 500 do not, so the cost is spread over many
    // removals.
    if (colliderHoles > 64 && colliderHoles * 4 > colliders.size()) {
        std::erase_if(colliders, [](const auto& e) { return !e; });
        // Remove finds its slot by listIndex, so each entry is renumbered. The entries themselves
        // do not move in memory, and pointers to them stay valid.
        for (std::size_t i = 0; i < colliders.size(); ++i) colliders[i]->listIndex = i;
        colliderHoles = 0;
    }
    if (bodyHoles > 64 && bodyHoles * 4 > bodies.size()) {
        std::erase_if(bodies, [](const auto& b) { return !b; });
        for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->listIndex = i;
        bodyHoles = 0;
    }
}

}  // namespace engine
