#pragma once
// The physics simulation of the loaded scenes: one Bullet dynamics world per engine, stepped
// once per fixed step. The app creates it and adds it to the engine; it becomes the current world
// that colliders, rigid bodies and Physics queries use:
//
//     engine::PhysicsWorld physics(engine::PhysicsSettings::FromJson(projectSettings));
//     engine.AddModule(&physics);
//
// Colliders and bodies enabled while no world exists wait and join the next world created.
//
// Each fixed step, after every FixedUpdate: pending MovePosition/MoveRotation are applied,
// transform and field changes are copied into Bullet, the world is stepped once with the fixed
// step, dynamic bodies write their pose and velocity back, and then the contact calls are made
// (Exits of colliders that went away since the last step first, then Enter/Stay/Exit per touching
// pair, in the order the colliders were enabled). A trigger contact needs a Rigidbody on one side;
// a solid contact needs a dynamic body on one side.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/physics/PhysicsSettings.h"

struct btCollisionAlgorithmCreateFunc;
class btCollisionObject;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
class btTransform;

namespace engine {

class Collider;
class Physics;
class Rigidbody;
class Transform;

namespace detail {
struct BodyEntry;
struct ColliderEntry;
class ContactEvents;
struct PairFilter;
}  // namespace detail

class PhysicsWorld final : public EngineModule {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = PhysicsSettings{});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The newest world still alive, or nullptr.
    static PhysicsWorld* Current() { return current; }

    void FixedStep(float fixedDeltaTime) override;
    /// Contact calls stop from here on (the engine is tearing the scenes down).
    void Shutdown() override;

    /// Copies transform and field changes into Bullet now.
    void SyncTransforms();

    std::size_t ColliderCount() const { return colliders.size() - colliderHoles; }
    std::size_t BodyCount() const { return bodies.size() - bodyHoles; }
    /// Objects in the Bullet world (standalone colliders and bodies), for leak checks.
    int BulletObjectCount() const;
    /// Collider pairs touching after the last step.
    std::size_t TouchingPairCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Physics;

    // Registration (from OnEnable/OnDisable/OnDestroy).
    static void Enable(Collider& collider);
    static void Disable(Collider& collider);
    static void Destroyed(Collider& collider);
    static void Enable(Rigidbody& body);
    static void Disable(Rigidbody& body);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void AdoptWaiting();

    // Attachment of colliders to bodies.
    detail::BodyEntry* FindBody(const Collider& collider) const;
    void Attach(detail::ColliderEntry& entry, detail::BodyEntry* body);
    void Reattach(detail::ColliderEntry& entry);

    // Bringing Bullet in line with the scene.
    void Sync();
    void SyncIfStale();
    void SyncCollider(detail::ColliderEntry& entry, bool matrixChanged);
    void BuildCollider(detail::ColliderEntry& entry);
    void RebuildBody(detail::BodyEntry& body);
    void SyncBody(detail::BodyEntry& body);
    void ApplyBodyFields(detail::BodyEntry& body, bool force);
    void AddStandalone(detail::ColliderEntry& entry);
    void RemoveStandalone(detail::ColliderEntry& entry);
    void AddBodyToWorld(detail::BodyEntry& body);
    void RemoveBodyFromWorld(detail::BodyEntry& body);
    void PlaceStandalone(detail::ColliderEntry& entry);
    btTransform BodyFrameFromTransform(const detail::BodyEntry& body) const;

    // The step.
    void ApplyMoves();
    void PreStep(float dt);
    void PostStep();
    void CollectContacts();
    void CompactLists();

    static inline PhysicsWorld* current = nullptr;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> sphereBox, boxSphere;
    std::unique_ptr<detail::PairFilter> pairFilter;
    std::unique_ptr<detail::ContactEvents> contacts;

    // Registration order; removed entries leave a null until the lists are compacted.
    std::vector<std::unique_ptr<detail::ColliderEntry>> colliders;
    std::vector<std::unique_ptr<detail::BodyEntry>> bodies;
    std::size_t colliderHoles = 0, bodyHoles = 0;
    uint32_t nextColliderId = 1, nextBodyId = 1;

    PhysicsSettings settings;
    uint64_t appliedMatrixVersion = 0;
    Vector3 appliedGravity;
    bool structureChanged = true;  // entries added, removed or re-attached since the last sync
    int64_t syncedFrame = -1, syncedFixedStep = -1;
    bool shuttingDown = false;
    float lastDt = 0.02f;
    std::vector<Transform*> seen;  // transforms whose change flag this sync consumed
    int addedSinceOptimize = 0;    // objects added to the broad phase since its trees were rebuilt
};

}  // namespace engine
