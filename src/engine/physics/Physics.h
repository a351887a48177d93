#pragma once
// Scene queries and global physics settings, on the current PhysicsWorld.
//
// Queries see every enabled collider of the active hierarchy. Transform and field changes are
// copied into the world by the first query of each fixed step and of each frame, and by the first
// query after a collider or body was enabled, disabled or re-parented; a move made after that is
// seen from the next fixed step or frame on, or at once after SyncTransforms. Layers and the
// trigger flag are read as they are now. Layer masks take bit `1 << layer`. Distances are clamped
// to MAX_QUERY_DISTANCE.
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

class Physics {
public:
    enum class QueryTriggerInteraction : int { UseGlobal = 0, Ignore = 1, Collide = 2 };

    static constexpr int IGNORE_RAYCAST_LAYER = 2;
    static constexpr int ALL_LAYERS = -1;
    /// Every layer but IGNORE_RAYCAST_LAYER: the default of ray and sphere casts.
    static constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << IGNORE_RAYCAST_LAYER);
    static constexpr float MAX_QUERY_DISTANCE = 100000.0f;
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    /// Global gravity; taken from the project settings when the world is created.
    static inline Vector3 gravity{0.0f, -9.81f, 0.0f};
    static inline bool queriesHitTriggers = true;
    static inline bool queriesHitBackfaces = false;

    /// Nearest hit along the ray. A ray that starts inside a collider does not hit that collider.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = INFINITE_DISTANCE,
                        int layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider along the ray (each once, at its first hit), nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = INFINITE_DISTANCE,
                                              int layerMask = DEFAULT_RAYCAST_LAYERS,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// RaycastAll into a caller's list (cleared first); returns the number of hits.
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& results,
                               float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Nearest collider a sphere meets moving along the ray. Colliders the sphere overlaps at the
    /// start are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders touching or inside the sphere, in the order they were enabled.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = ALL_LAYERS,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// OverlapSphere into a caller's list (cleared first); returns the count.
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results,
                                     int layerMask = ALL_LAYERS,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& center, float radius, int layerMask = DEFAULT_RAYCAST_LAYERS,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Layer collision matrix (symmetric). Changes reach the simulation at the next step.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// The layers that `layer` collides with, as a mask.
    static int GetLayerCollisionMask(int layer);

    /// Applies transform and field changes to the physics world now.
    static void SyncTransforms();

    /// Takes gravity, the matrix and query defaults from `settings` (the world does this when created).
    static void ApplySettings(const PhysicsSettings& settings);

private:
    friend class PhysicsWorld;
    static bool LayersCollide(int layerA, int layerB);

    static inline std::array<uint32_t, PhysicsSettings::LAYER_COUNT> layerMasks = PhysicsSettings::AllLayers();
    static inline uint64_t matrixVersion = 0;
};

}  // namespace engine
