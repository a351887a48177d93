#pragma once
// Moves the runner in path space: x is the distance travelled along the level path (the cumulative
// horizontal distance between path nodes), y the world height of the feet. Every fixed step it integrates
// its own velocity rules (run, vault, glide, grind, air), probes the ground below and walls ahead or behind,
// follows rails, reports pattern completion and falls into the void, and places the kinematic body on the
// path polyline at that distance and height. Nothing else moves the pawn: pole actions and track objects act
// only through `velocity`, Jump, WallHit and the toggles.
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "game/pawn/PawnComponent.h"

namespace engine {
class CapsuleCollider;
class Rigidbody;
class Transform;
}  // namespace engine

class PathNode;
class RailGroup;
class Surface;

class PawnPhysics : public PawnComponent {
public:
    static constexpr float MAX_SPEED = 4.5f;
    static constexpr float MAX_GRINDING_SPEED = 8.0f;
    static constexpr float GROUNDED_X_ACCELERATION_SPEED = 50.0f;
    static constexpr float VAULTING_X_ACCELERATION = 30.0f;
    static constexpr float GROUNDED_DEACCELERATION_MULTIPLIER = 5.0f;
    static constexpr float GRINDING_X_ACCELERATION = 5.0f;
    static constexpr float GLIDING_Y_DEACCELERATION_MULTIPLIER = 5.0f;
    static constexpr float MIDAIR_X_ACCELERATION = 3.0f;
    static constexpr float TOP_Y_RAIL_SNAPPING_OFFSET = 0.5f;
    static constexpr float BOTTOM_Y_RAIL_SNAPPING_OFFSET = 0.25f;

    static constexpr float WALL_PROBE_LENGTH = 0.7f;
    static constexpr float WALL_PROBE_HEIGHT = 1.0f;
    static constexpr float BACKWARD_BOUNCE_FACTOR = -0.2f;
    static constexpr float TURN_RATE = 5.0f;
    static constexpr float GROUND_PROBE_START = 2.0f;
    static constexpr float GROUND_PROBE_LENGTH = 3.0f;
    static constexpr float GROUND_CAPTURE_TOLERANCE = 0.1f;
    static constexpr float GROUNDED_Y_VELOCITY = -1.0f;
    static constexpr float GRINDING_HEIGHT_OFFSET = -1.9f;
    static constexpr float VOID_MARGIN = 2.0f;
    /// Walls and obstacles that stop the runner are on the default layer.
    static constexpr int WALL_LAYER_MASK = 1;
    /// Ground mask used when no asset manager provides the authored one.
    static constexpr int DEFAULT_GROUND_MASK = 1 << 9;

    // ---- Authored ----
    engine::Ref<engine::CapsuleCollider> collider;
    engine::Ref<engine::Rigidbody> body;
    /// Velocity given by an obstacle hit, and by a wall hit (path space; replaces the velocity).
    engine::Vector2 obstacleKickbackForce;
    engine::Vector2 wallKickbackForce;

    // ---- State ----
    bool railGrinding = false;
    engine::Vector2 position;
    engine::Vector2 velocity;
    bool grounded = false;
    bool running = false;
    engine::Ref<PathNode> previousPathNode;
    engine::Ref<PathNode> nextPathNode;
    engine::Ref<Surface> groundSurface;
    /// The run ended on a finish block.
    bool finished = false;
    /// The path position mapped to the world (x and z used).
    engine::Vector3 worldPosition;
    engine::RaycastHit groundHit;
    bool isInRailGroup = false;
    engine::Ref<RailGroup> currentRailGroup;
    float currentRailHeight = 0.0f;
    /// Path distance at the last wall or obstacle hit.
    float wallKickbackPosition = 0.0f;
    bool shouldStopRunningAfterLanding = false;
    /// Current heading and the path's heading at the pawn (degrees about the vertical axis).
    float direction = 0.0f;
    float directionTarget = 0.0f;

    void Setup(Pawn* owner) override;
    void OnFixedStep() override;

    /// Leaves the ground: adds power.x to the forward speed and replaces the vertical speed with power.y.
    void Jump(engine::Vector2 power);
    /// Kickback from a wall or obstacle at hitPoint; may cut reducePoleBy pole pieces and stop running at the
    /// next landing when the pawn lands behind the hit.
    void WallHit(const engine::Vector3& hitPoint, bool isObstacle, int reducePoleBy, bool useHaptics,
                 bool stopAfterLanding);
    void SetNextPathNode(PathNode* pathNode);
    void ToggleRunning(bool toggle);
    /// ToggleRunning(true), for authored callbacks.
    void EnableRunningAfterStop();
    void ToggleRailGrinding(bool toggle);

    engine::CapsuleCollider* Collider() const;
    /// The pawn's transform (nullptr before Setup).
    engine::Transform* PawnTransform();
    bool Finished() const { return finished; }
    void SetFinished(bool value) { finished = value; }

    static void Reflect(engine::Reflector<PawnPhysics>& r);

private:
    bool DetectGround();
    void ToggleGrounded(bool toggle);
    void VelocityChange(float dt);
    void WallProbes();
    void DetectPatternCompleted(const engine::Vector3& p);
    void DetectVoid(const engine::Vector3& p);
    void UpdatePathPosition();
    void CheckForRails();
    engine::Vector3 BodyPosition();
    /// Cuts pieces alternately at the base and the tip, down to the pole's minimum.
    void ReducePole(int reducePoleBy);
    void LandingFeedback();
    void JumpSound(bool fromGround);
    void WallHitFeedback(const engine::Vector3& hitPoint);
    void GrindFeedback(bool on);

    engine::Transform* pawnTransform = nullptr;
};
