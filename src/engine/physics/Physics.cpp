/*
 * Answers ray, sphere-cast and overlap queries against the current world and manages the layer
 * matrix. A query fetches the world, rejects unusable input and lets the world sync, then walks
 * the broad phase for candidate boxes. ForEachCollider expands each candidate into colliders,
 * which are filtered by layer and trigger flag before the exact shape test. Equal distances are
 * settled by entry id, so the outcome does not hang on the order of the tree. Matrix edits raise
 * matrixVersion only when a mask really differs.
 */
#include "engine/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsEntries.h"
#include "engine/physics/detail/ShapeQueries.h"

namespace engine {

using detail::BodyEntry;
using detail::ColliderEntry;
using detail::FromBt;
using detail::ObjectTag;
using detail::ToBt;

namespace {

// Ignore matches neither test and so gives false, whatever the global flag says.
bool HitsTriggers(Physics::QueryTriggerInteraction triggers) {
    return triggers == Physics::QueryTriggerInteraction::Collide ||
           (triggers == Physics::QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

PhysicsWorld* QueryWorld() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        // The flag limits the error to one log line per run, however many queries are made without
        // a world.
        static bool warned = false;
        if (!warned) Log::Error("Physics query without a PhysicsWorld; add one to the engine");
        warned = true;
    }
    return world;
}

// The layer and trigger tests read the collider's current values, so a layer change counts at once.
bool Accepts(const ColliderEntry& e, uint32_t mask, bool triggers) {
    const Collider& c = *e.collider;
    // Moves the layer's bit to the bottom: for layer 2, the default ray mask ~(1 << 2) leaves 0
    // there and the collider is refused. The shift is defined for layers 0 to 31 only.
    if (!e.hasShape || !((mask >> c.GetGameObject().GetLayer()) & 1u)) return false;
    return triggers || !c.isTrigger;
}

// Calls fn(entry, pose) for each collider behind a broad-phase proxy, with its world pose now.
template <class Fn>
void ForEachCollider(const btBroadphaseProxy* proxy, Fn&& fn) {
    // The user index tells which entry type the user pointer holds, so it must be checked before
    // the cast. Objects with another tag are skipped.
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == static_cast<int>(ObjectTag::Collider)) {
        auto* e = static_cast<ColliderEntry*>(o->getUserPointer());
        fn(*e, o->getWorldTransform());
    } else if (o->getUserIndex() == static_cast<int>(ObjectTag::Body)) {
        auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
        const btTransform& bodyPose = b->body->getWorldTransform();
        // Without a compound, the first solid is taken as the body's whole shape and sits at the
        // body's own pose.
        if (!b->compound) {
            if (!b->solids.empty()) fn(*b->solids[0], bodyPose);
            return;
        }
        // Relies on compound child i belonging to solids[i]. The child transform is relative to
        // the body, so the body pose is multiplied from the left.
        for (std::size_t i = 0; i < b->solids.size(); ++i)
            fn(*b->solids[i], bodyPose * b->compound->getChildTransform(static_cast<int>(i)));
    }
}

// The broad phase's ray walk as btDbvtBroadphase::rayTest does it (the dynamic tree, then the
// static one, depth first, second child first, the same box test), calling fn(proxy) for each
// leaf box the ray enters, in the same order, without a virtual call per leaf.
template <class Fn>
void WalkRay(btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to, const btVector3& grow, Fn&& fn) {
    // The two ends must differ, or there is no direction to normalise; MakeRay ensures this by
    // demanding a positive length.
    const btVector3 dir = (to - from).normalized();
    btVector3 inverse;
    unsigned signs[3];
    for (int i = 0; i < 3; ++i) {
        // An axis the ray does not move along gets a huge inverse in place of a division by zero.
        inverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
        signs[i] = inverse[i] < 0.0f;
    }
    const float length = dir.dot(to - from);
    // Kept per thread so its memory is reused. The callback must not re-enter this same walk,
    // because that would clear the stack while it is in use.
    thread_local std::vector<const btDbvtNode*> stack;
    for (const btDbvt& tree : broadphase.m_sets) {
        if (!tree.m_root) continue;
        stack.clear();
        stack.push_back(tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            // Growing the box by the sphere's radius lets a moving sphere be tested as a thin ray;
            // plain rays grow it by zero.
            const btVector3 bounds[2] = {node->volume.Mins() - grow, node->volume.Maxs() + grow};
            float entry = 1.0f;
            // The direction has unit length, so the limits 0 and length are distances along the
            // ray. A missed box drops its whole subtree.
            if (!btRayAabb2(from, inverse, signs, bounds, entry, 0.0f, length)) continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            } else {
                fn(static_cast<const btBroadphaseProxy*>(node->data));
            }
        }
    }
}

// Adapts Bullet's box query to ForEachCollider. The callable is held by reference and must outlive
// this object; returning true keeps the query going through the remaining boxes.
template <class Fn>
class BoxCandidates : public btBroadphaseAabbCallback {
public:
    explicit BoxCandidates(Fn& f) : fn(f) {}
    bool process(const btBroadphaseProxy* proxy) override {
        ForEachCollider(proxy, fn);
        return true;
    }

private:
    Fn& fn;
};

// Once MakeRay has succeeded, the direction has unit length and the length is above zero and at
// most MAX_QUERY_DISTANCE.
struct Ray {
    btVector3 from, dir;
    float length;
};

// Normalises the direction and clamps the length; false when there is nothing to cast.
bool MakeRay(const Vector3& origin, const Vector3& direction, float maxDistance, Ray& ray) {
    const Vector3 d = direction.Normalized();
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (d.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
    ray.from = ToBt(origin);
    ray.dir = ToBt(d);
    // The default infinite distance becomes 100000 here. Left infinite, it would give NaN in the
    // end point wherever a direction component is zero.
    ray.length = std::min(maxDistance, Physics::MAX_QUERY_DISTANCE);
    return true;
}

// Takes the body from the collider's entry, so a static collider reports a null rigidbody.
void FillHit(const ColliderEntry& e, const detail::ShapeHit& h, RaycastHit& hit) {
    hit.point = FromBt(h.point);
    hit.normal = FromBt(h.normal);
    hit.distance = h.distance;
    hit.collider = e.collider;
    hit.rigidbody = e.body ? e.body->rb : nullptr;
}

// Takes the test by reference because the tests gather their results as they run.
template <class Fn>
void CastRay(btDbvtBroadphase& broadphase, const Ray& ray, Fn& fn, const btVector3& grow = btVector3(0, 0, 0)) {
    WalkRay(broadphase, ray.from, ray.from + ray.dir * ray.length, grow,
            [&](const btBroadphaseProxy* proxy) { ForEachCollider(proxy, fn); });
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = QueryWorld();
    Ray ray;
    if (!world || !MakeRay(origin, direction, maxDistance, ray)) return false;
    // Must come before the walk, which sees boxes and poses only as fresh as the last sync.
    world->SyncIfStale();
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    const bool hitTriggers = HitsTriggers(triggers);
    const ColliderEntry* best = nullptr;
    detail::ShapeHit bestHit;
    // The full length is the first limit. Each accepted hit lowers it, so later shapes are tested
    // only as far as the nearest hit so far.
    bestHit.distance = ray.length;
    auto test = [&](const ColliderEntry& e, const btTransform& pose) {
        if (!Accepts(e, mask, hitTriggers)) return;
        detail::ShapeHit h;
        if (!detail::RayShape(e.shape, pose, ray.from, ray.dir, bestHit.distance, queriesHitBackfaces, h)) return;
        // On equal distance the lower id wins: id 3 at 5.0 replaces id 7 at 5.0, and in the
        // reverse order id 3 stays.
        if (!best || h.distance < bestHit.distance || (h.distance == bestHit.distance && e.id < best->id)) {
            best = &e;
            bestHit = h;
        }
    };
    CastRay(*world->broadphase, ray, test);
    if (!best) return false;
    FillHit(*best, bestHit, hit);
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    RaycastNonAlloc(origin, direction, hits, maxDistance, layerMask, triggers);
    return hits;
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& results,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    // Cleared ahead of the early return, so a failed query leaves no old hits in the caller's
    // list.
    results.clear();
    PhysicsWorld* world = QueryWorld();
    Ray ray;
    if (!world || !MakeRay(origin, direction, maxDistance, ray)) return 0;
    world->SyncIfStale();
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    const bool hitTriggers = HitsTriggers(triggers);
    struct Found {
        const ColliderEntry* entry;
        detail::ShapeHit hit;
    };
    thread_local std::vector<Found> found;
    found.clear();
    auto test = [&](const ColliderEntry& e, const btTransform& pose) {
        if (!Accepts(e, mask, hitTriggers)) return;
        detail::ShapeHit h;
        // Tests against the full length, since farther hits are wanted here too and the limit must
        // not shrink.
        if (detail::RayShape(e.shape, pose, ray.from, ray.dir, ray.length, queriesHitBackfaces, h))
            found.push_back({&e, h});
    };
    CastRay(*world->broadphase, ray, test);
    // std::sort may reorder equal elements, so the id is compared explicitly to give ties a fixed
    // order.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.hit.distance < b.hit.distance || (a.hit.distance == b.hit.distance && a.entry->id < b.entry->id);
    });
    results.resize(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) FillHit(*found[i].entry, found[i].hit, results[i]);
    return static_cast<int>(results.size());
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = QueryWorld();
    Ray ray;
    if (!world || !MakeRay(origin, direction, maxDistance, ray)) return false;
    // A zero radius is allowed; negative and NaN radii are refused.
    if (!(radius >= 0.0f)) return false;
    world->SyncIfStale();
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    const bool hitTriggers = HitsTriggers(triggers);
    const ColliderEntry* best = nullptr;
    detail::ShapeHit bestHit;
    bestHit.distance = ray.length;
    auto test = [&](const ColliderEntry& e, const btTransform& pose) {
        if (!Accepts(e, mask, hitTriggers)) return;
        // Drops shapes already overlapping at the start, so a sphere resting in a floor can still
        // find the wall ahead of it.
        if (detail::SphereOverlapsShape(e.shape, pose, ray.from, radius)) return;
        detail::ShapeHit h;
        if (!detail::SphereSweepShape(e.shape, pose, ray.from, radius, ray.dir, bestHit.distance, h)) return;
        if (!best || h.distance < bestHit.distance || (h.distance == bestHit.distance && e.id < best->id)) {
            best = &e;
            bestHit = h;
        }
    };
    // Without the extra margin the walk would miss boxes that the sphere only grazes: at radius
    // 0.5, a box 0.4 beside the centre line still has to be a candidate.
    CastRay(*world->broadphase, ray, test, btVector3(radius, radius, radius));
    if (!best) return false;
    FillHit(*best, bestHit, hit);
    return true;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask,
                                   QueryTriggerInteraction triggers) {
    results.clear();
    PhysicsWorld* world = QueryWorld();
    if (!world || !(radius >= 0.0f)) return 0;
    world->SyncIfStale();
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    const bool hitTriggers = HitsTriggers(triggers);
    const btVector3 c = ToBt(center);
    thread_local std::vector<const ColliderEntry*> found;
    found.clear();
    auto test = [&](const ColliderEntry& e, const btTransform& pose) {
        if (Accepts(e, mask, hitTriggers) && detail::SphereOverlapsShape(e.shape, pose, c, radius)) found.push_back(&e);
    };
    BoxCandidates<decltype(test)> candidates(test);
    const btVector3 ext(radius, radius, radius);
    // The box is only a coarse filter. At radius 1 its corners lie about 1.73 from the centre, so
    // the exact sphere test has to drop shapes found there.
    world->broadphase->aabbTest(c - ext, c + ext, candidates);
    // The tree yields candidates in no useful order; sorting by id makes the list repeatable.
    std::sort(found.begin(), found.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
    results.reserve(found.size());
    for (const ColliderEntry* e : found) results.push_back(e->collider);
    return static_cast<int>(results.size());
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> results;
    OverlapSphereNonAlloc(center, radius, results, layerMask, triggers);
    return results;
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    // Gathers the full overlap list although only its count matters; keeping the list per thread
    // reuses its memory.
    thread_local std::vector<Collider*> results;
    return OverlapSphereNonAlloc(center, radius, results, layerMask, triggers) > 0;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The edit runs on a temporary copy, so PhysicsSettings applies its own rules and the result
    // can be compared with the masks in force.
    PhysicsSettings matrix;
    matrix.layerCollisionMasks = layerMasks;
    matrix.IgnoreLayerCollision(layerA, layerB, ignore);
    if (matrix.layerCollisionMasks != layerMasks) {
        layerMasks = matrix.layerCollisionMasks;
        ++matrixVersion;
    }
}

// Layers out of range never collide, so they are reported as ignored.
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) { return !LayersCollide(layerA, layerB); }

bool Physics::LayersCollide(int layerA, int layerB) {
    if (layerA < 0 || layerA >= PhysicsSettings::LAYER_COUNT || layerB < 0 || layerB >= PhysicsSettings::LAYER_COUNT)
        return false;
    // Both rows must allow the pair; if only one has the bit cleared, the layers still do not
    // collide.
    return ((layerMasks[layerA] >> layerB) & 1u) && ((layerMasks[layerB] >> layerA) & 1u);
}

int Physics::GetLayerCollisionMask(int layer) {
    if (layer < 0 || layer >= PhysicsSettings::LAYER_COUNT) return 0;
    uint32_t mask = 0;
    for (int other = 0; other < PhysicsSettings::LAYER_COUNT; ++other)
        if (LayersCollide(layer, other)) mask |= 1u << other;
    // The cast keeps the bit pattern, so a mask with all 32 bits set comes out as -1, equal to
    // ALL_LAYERS.
    return static_cast<int>(mask);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = QueryWorld()) world->SyncTransforms();
}

void Physics::ApplySettings(const PhysicsSettings& settings) {
    gravity = settings.gravity;
    queriesHitTriggers = settings.queriesHitTriggers;
    queriesHitBackfaces = settings.queriesHitBackfaces;
    // Applying the same masks again leaves the version alone, so a changed version always stands
    // for a changed matrix.
    if (layerMasks != settings.layerCollisionMasks) {
        layerMasks = settings.layerCollisionMasks;
        ++matrixVersion;
    }
}

}  // namespace engine
