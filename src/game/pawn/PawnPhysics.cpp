/*
 * Runs the pawn's movement as a fixed sequence in OnFixedStep: ground, speed, walls, heading,
 * level progress, path, rails, and finally the body. The order matters because later stages read
 * what earlier ones wrote, such as the surface found by the ground probe. Ground and wall probes
 * start from the transform, while `position` holds the path-space result that is written to the
 * body at the end. Rail state is settled last, so a grind that begins in one step shapes the
 * velocity in the next. Jump, WallHit and the toggles change the same state from outside.
 */
#include "game/pawn/PawnPhysics.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/assets/AssetManager.h"
#include "game/camera/CameraShakeImpactData.h"
#include "game/camera/CameraShaker.h"
#include "game/camera/CameraSystem.h"
#include "game/flow/GameManager.h"
#include "game/haptics/VibrationEffects.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PathNode.h"
#include "game/levels/Pattern.h"
#include "game/pawn/AnimHash.h"
#include "game/pawn/GlidingAction.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/PawnAudio.h"
#include "game/pawn/PawnEffects.h"
#include "game/pawn/Pole.h"
#include "game/pawn/PolePiece.h"
#include "game/pawn/RailGroup.h"
#include "game/pawn/Surface.h"
#include "game/sdk/Tribbon.h"

namespace {

using Action = PawnAcrobaticsSystem::ActionBehaviourType;
using Mode = PawnAcrobaticsSystem::PoleMode;

// Yaw in degrees, measured from +z towards +x: a target straight along +x gives 90. Points that
// share x and z have no direction and give 0.
float YawOf(const engine::Vector3& from, const engine::Vector3& to) {
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    if (dx == 0.0f && dz == 0.0f) return 0.0f;
    return std::atan2(dx, dz) * engine::Mathf::RAD2DEG;
}

bool InMainMenu() {
    const GameManager* manager = GameManager::instance.Get();
    return manager != nullptr && manager->currentGameState == GameState::MainMenu;
}

int GroundMask() {
    const AssetManager* assets = AssetManager::instance.Get();
    // A zero mask counts as not authored, since a probe with it would hit nothing.
    return assets != nullptr && assets->layers.ground != 0 ? assets->layers.ground : PawnPhysics::DEFAULT_GROUND_MASK;
}

}  // namespace

void PawnPhysics::Setup(Pawn* owner) {
    PawnComponent::Setup(owner);
    // Starting grounded means that finding ground on the first step doesn't count as a landing, so
    // no landing sound, effect or surface callback fires.
    grounded = true;
}

engine::CapsuleCollider* PawnPhysics::Collider() const { return collider.Get(); }

engine::Transform* PawnPhysics::PawnTransform() {
    // Looked up on first use and then kept; it stays null until a pawn is set.
    if (pawnTransform == nullptr && pawn != nullptr) pawnTransform = &pawn->GetTransform();
    return pawnTransform;
}

// Prefers the rigidbody's transform, then the pawn's own, and gives the origin when there is
// neither.
engine::Vector3 PawnPhysics::BodyPosition() {
    if (engine::Rigidbody* b = body.Get()) return b->GetTransform().GetPosition();
    engine::Transform* t = PawnTransform();
    return t ? t->GetPosition() : engine::Vector3();
}

void PawnPhysics::OnFixedStep() {
    engine::Transform* t = PawnTransform();
    // In the main menu the whole step is skipped, so velocity and position stay as they are.
    if (t == nullptr || InMainMenu()) return;
    const float dt = engine::Time::fixedDeltaTime;

    position.x += velocity.x * dt;
    // DetectGround must run first: it records the surface that ToggleGrounded notifies on landing.
    ToggleGrounded(DetectGround());
    VelocityChange(dt);
    WallProbes();

    // Closes a share of the remaining turn each step. With a step of 0.02 s that is 10 percent, so
    // a 90 degree gap shrinks by 9 degrees first.
    direction = engine::Mathf::LerpAngle(direction, directionTarget, dt * TURN_RATE);
    const engine::Quaternion heading = engine::Quaternion::Euler(0.0f, direction, 0.0f);
    if (engine::Rigidbody* b = body.Get())
        b->MoveRotation(heading);
    else
        t->SetRotation(heading);

    // Only the player's pawn completes patterns or ends the game by falling; other pawns skip both
    // checks.
    if (pawn->IsPlayer()) {
        const LevelManager* level = LevelManager::instance.Get();
        if (level != nullptr && level->currentLevelPatternPresent) {
            const engine::Vector3 p = t->GetPosition();
            DetectPatternCompleted(p);
            DetectVoid(p);
        }
    }

    position += velocity * dt;
    UpdatePathPosition();
    CheckForRails();

    // Height comes from `position`, while x and z come from the path mapping.
    const engine::Vector3 target(worldPosition.x, position.y, worldPosition.z);
    if (engine::Rigidbody* b = body.Get())
        b->MovePosition(target);
    else
        t->SetPosition(target);
}

// Probes from 2 units above the feet to 1 unit below, so ground is still found when the feet have
// sunk slightly into it. On success it snaps the height to the ground, records the surface and
// notifies it; on failure it leaves `position` alone.
bool PawnPhysics::DetectGround() {
    engine::Transform* t = PawnTransform();
    const engine::Vector3 feet = t->GetPosition();
    const engine::Vector3 origin = feet + engine::Vector3(0.0f, GROUND_PROBE_START, 0.0f);
    groundHit = engine::RaycastHit();
    if (!engine::Physics::Raycast(origin, engine::Vector3(0.0f, -1.0f, 0.0f), groundHit, GROUND_PROBE_LENGTH,
                                  GroundMask()))
        return false;
    // With feet at height 5, ground at 4.95 is accepted and ground at 4.85 is too far below. The
    // speed test lets a rising pawn leave the ground instead of being snapped back.
    if (!(groundHit.point.y > feet.y - GROUND_CAPTURE_TOLERANCE && velocity.y < 0.1f)) return false;

    position.y = groundHit.point.y;
    groundSurface = nullptr;
    if (engine::Collider* hitCollider = groundHit.collider.Get()) {
        Surface* surface = nullptr;
        // A Surface on the attached rigidbody takes precedence, so an object built from several
        // colliders can share one.
        if (engine::Rigidbody* attached = hitCollider->GetAttachedRigidbody())
            surface = attached->GetComponent<Surface>();
        if (surface == nullptr) surface = hitCollider->GetComponent<Surface>();
        groundSurface = surface;
    }
    // Called on every step with ground contact, including the landing step, where it comes before
    // OnLanding.
    if (Surface* surface = groundSurface.Get()) surface->OnPawnStay(pawn);
    return true;
}

// Acts only when the state changes, so it can be called every step. Leaving the ground puts the
// pole into falling mode unless a vault is using it. Landing marks the pawn grounded before
// telling the acrobatics and playing feedback.
void PawnPhysics::ToggleGrounded(bool toggle) {
    if (grounded && !toggle) {
        grounded = false;
        pawn->SetAnimatorBool(AnimHash::GROUNDED, false);
        if (pawn->acrobatics.actionType != Action::Vaulting) pawn->acrobatics.SetPoleMode(Mode::Falling);
        groundSurface = nullptr;
    } else if (!grounded && toggle) {
        if (Surface* surface = groundSurface.Get()) surface->OnLanding(pawn);
        grounded = true;
        pawn->acrobatics.OnLand();
        LandingFeedback();
        // The request lasts for one landing, whatever its outcome. After a hit at distance 20,
        // landing at 18.5 stops the run, while landing at 20.3 lets it go on.
        if (shouldStopRunningAfterLanding) {
            shouldStopRunningAfterLanding = false;
            if (wallKickbackPosition > position.x) ToggleRunning(false);
        }
    }
}

// Picks one rule set, with ground first, then vaulting, then grinding, then free air. Speed limits
// only gate the acceleration; they don't clamp, so a boost above them survives in the air and is
// worn down only by the drag on the ground.
void PawnPhysics::VelocityChange(float dt) {
    const float a = std::fabs(velocity.x);
    PawnAcrobaticsSystem& acrobatics = pawn->acrobatics;
    if (grounded) {
        acrobatics.SetActionType(Action::Default, false);
        // Acceleration and drag together hold the run near MAX_SPEED. With a step of 0.02 s, 4.4
        // gains 1.0 and loses a tenth, giving 4.86; that is above 4.5, so the next step only drags
        // it to about 4.37. A pawn that isn't running gets the drag alone.
        if (a < MAX_SPEED && running) velocity.x += GROUNDED_X_ACCELERATION_SPEED * dt;
        velocity.x += velocity.x * -GROUNDED_DEACCELERATION_MULTIPLIER * dt;
        // A small constant downward speed keeps the ground test passing, because that test needs a
        // vertical speed below 0.1.
        velocity.y = GROUNDED_Y_VELOCITY;
    } else if (acrobatics.actionType != Action::Vaulting) {
        if (railGrinding) {
            velocity.y = 0.0f;
            // Pins the feet below the rail so that the pawn hangs from it: at scale 1 with the
            // rail at height 5, they sit at 3.1. The rail height is the one CheckForRails stored
            // in the previous step.
            position.y = currentRailHeight + GRINDING_HEIGHT_OFFSET * PawnTransform()->GetLossyScale().y;
            if (a < MAX_GRINDING_SPEED) velocity.x += GRINDING_X_ACCELERATION * dt;
        } else {
            const float gravity = engine::Physics::gravity.y;
            velocity.y += gravity * dt;
            if (acrobatics.actionType == Action::Gliding) {
                // Drag proportional to vertical speed makes a glide settle at a steady fall of a
                // little under a fifth of gravity, instead of speeding up without end.
                velocity.y += velocity.y * -GLIDING_Y_DEACCELERATION_MULTIPLIER * dt;
                if (Tribbon::remoteConfig.enableFlyUp != 0) {
                    if (const auto* glide = dynamic_cast<const GlidingAction*>(acrobatics.actionBehaviour.get())) {
                        const float m = glide->FlyUpSpeedMultiplier();
                        // Gravity is negative when it points down, so subtracting this term pushes
                        // the pawn up.
                        if (m > 0.0f) velocity.y -= m * Tribbon::remoteConfig.flyUpSpeed * gravity * dt;
                    }
                }
            }
            if (a < MAX_SPEED) velocity.x += MIDAIR_X_ACCELERATION * dt;
        }
    } else if (a < MAX_SPEED) {
        velocity.x += VAULTING_X_ACCELERATION * dt;
    }
}

void PawnPhysics::WallProbes() {
    engine::Transform* t = PawnTransform();
    const engine::Vector3 origin = t->GetPosition() + engine::Vector3(0.0f, WALL_PROBE_HEIGHT, 0.0f);
    engine::RaycastHit hit;
    // Trigger volumes on the default layer (pads, zones, pickups) are not walls.
    constexpr auto NO_TRIGGERS = engine::Physics::QueryTriggerInteraction::Ignore;
    // Moving forward into a wall gives the full kickback. Otherwise the probe looks behind, and a
    // hit reverses both components at a fifth of their size: (-2, -5) becomes (0.4, 1). Running
    // after VelocityChange keeps this step's acceleration from altering the result.
    if (velocity.x > 0.0f) {
        if (engine::Physics::Raycast(origin, t->Forward(), hit, WALL_PROBE_LENGTH, WALL_LAYER_MASK, NO_TRIGGERS))
            WallHit(hit.point, false, 0, true, true);
    } else if (engine::Physics::Raycast(origin, -t->Forward(), hit, WALL_PROBE_LENGTH, WALL_LAYER_MASK, NO_TRIGGERS)) {
        velocity *= BACKWARD_BOUNCE_FACTOR;
    }
}

void PawnPhysics::Jump(engine::Vector2 power) {
    // The sound depends on whether the jump starts from the ground, so it must be chosen before
    // ToggleGrounded clears the flag.
    JumpSound(grounded);
    ToggleGrounded(false);
    velocity.x += power.x;
    velocity.y = power.y;
}

void PawnPhysics::WallHit(const engine::Vector3& hitPoint, bool isObstacle, int reducePoleBy, bool useHaptics,
                          bool stopAfterLanding) {
    const bool alive = pawn != nullptr && pawn->IsPawnAlive();
    if (alive) WallHitFeedback(hitPoint);
    // ToggleGrounded compares this with the landing distance to tell whether the pawn was thrown
    // back behind the hit.
    wallKickbackPosition = position.x;
    velocity = isObstacle ? obstacleKickbackForce : wallKickbackForce;
    if (stopAfterLanding) shouldStopRunningAfterLanding = true;
    if (reducePoleBy > 0 && pawn != nullptr) ReducePole(reducePoleBy);
    // The camera shakes only for a living player, with separate strengths for obstacles and walls.
    if (alive && pawn->IsPlayer()) {
        const CameraSystem* cameras = CameraSystem::instance.Get();
        const AssetManager* assets = AssetManager::instance.Get();
        if (cameras != nullptr && assets != nullptr)
            if (CameraShaker* shaker = cameras->Shaker())
                shaker->SetTrauma(isObstacle ? assets->shakes.obstacleHit.Get() : assets->shakes.wallHit.Get(), true,
                                  useHaptics);
    }
}

// Aims the heading straight at the node. The previous node isn't touched, and UpdatePathPosition
// needs both before it places the pawn on the path.
void PawnPhysics::SetNextPathNode(PathNode* pathNode) {
    nextPathNode = pathNode;
    if (pathNode != nullptr) directionTarget = YawOf(BodyPosition(), pathNode->GetTransform().GetPosition());
}

void PawnPhysics::ToggleRunning(bool toggle) {
    if (running == toggle) return;
    running = toggle;
    if (pawn != nullptr) pawn->SetAnimatorBool(AnimHash::RUNNING, toggle);
}

void PawnPhysics::EnableRunningAfterStop() { ToggleRunning(true); }

void PawnPhysics::ToggleRailGrinding(bool toggle) {
    // CheckForRails calls this on every step, so without this test the sparks, sound and vibration
    // would restart each time.
    if (railGrinding == toggle) return;
    if (toggle) {
        GrindFeedback(true);
        railGrinding = true;
        pawn->acrobatics.SetActionType(Action::Default, false);
    } else {
        GrindFeedback(false);
        railGrinding = false;
    }
}

void PawnPhysics::DetectPatternCompleted(const engine::Vector3& p) {
    LevelManager* level = LevelManager::instance.Get();
    const Pattern* pattern = level ? level->currentPattern.Get() : nullptr;
    const engine::Transform* end = pattern ? pattern->endPoint.Get() : nullptr;
    if (end == nullptr) return;
    // The end point acts as a plane: a positive dot product means the pawn has passed it in its
    // forward direction, however far to the side.
    if (engine::Vector3::Dot(end->Forward(), p - end->GetPosition()) > 0.0f) level->CurrentPatternCompleted();
}

// Void points are planes too, and being below any one of them counts as a fall. A pattern with
// void points relies on them alone; otherwise the limit is 2 units under the level's ground, so
// ground at 0 means a fall below -2.
void PawnPhysics::DetectVoid(const engine::Vector3& p) {
    const LevelManager* level = LevelManager::instance.Get();
    const Pattern* pattern = level ? level->currentPattern.Get() : nullptr;
    if (level == nullptr) return;
    bool fell = false;
    if (pattern != nullptr && pattern->HasVoidPoints()) {
        const int count = std::min(pattern->VoidPointCount(), static_cast<int>(pattern->voidPoints.size()));
        for (int i = 0; i < count && !fell; ++i) {
            const engine::Transform* v = pattern->voidPoints[static_cast<std::size_t>(i)].Get();
            if (v != nullptr && engine::Vector3::Dot(v->Up(), p - v->GetPosition()) < 0.0f) fell = true;
        }
    } else {
        fell = p.y < level->currentLevelGroundHeight - VOID_MARGIN;
    }
    if (!fell) return;
    pawn->Death(Pawn::DeathType::Fell);
    if (GameManager* manager = GameManager::instance.Get()) manager->GameOver();
}

void PawnPhysics::UpdatePathPosition() {
    PathNode* next = nextPathNode.Get();
    PathNode* previous = previousPathNode.Get();
    // Shifts the node pair by at most one node per step, in either direction, so a kickback can
    // carry the pawn back over a node it has passed.
    if (next != nullptr && position.x > next->position) {
        previousPathNode = next;
        nextPathNode = next->nextNode;
    } else if (previous != nullptr && position.x < previous->position) {
        nextPathNode = previous;
        previousPathNode = previous->previousNode;
    }

    const engine::Vector3 bodyPosition = BodyPosition();
    // Without nodes on both sides, such as beyond the last one, the body keeps its current x and z
    // and the heading target stays unchanged.
    worldPosition = engine::Vector3(bodyPosition.x, position.y, bodyPosition.z);
    next = nextPathNode.Get();
    previous = previousPathNode.Get();
    if (next != nullptr && previous != nullptr) {
        // Between nodes at distances 10 and 20, a pawn at 12.5 gets 0.25, which places it a
        // quarter of the way along and blends the two node headings by the same share.
        const float l = engine::Mathf::InverseLerp(previous->position, next->position, position.x);
        const engine::Transform& a = previous->GetTransform();
        const engine::Transform& b = next->GetTransform();
        const engine::Vector3 onPath = engine::Vector3::LerpUnclamped(a.GetPosition(), b.GetPosition(), l);
        worldPosition.x = onPath.x;
        worldPosition.z = onPath.z;
        directionTarget = engine::Quaternion::Slerp(a.GetRotation(), b.GetRotation(), l).EulerAngles().y;
    }
}

void PawnPhysics::CheckForRails() {
    isInRailGroup = false;
    currentRailGroup = nullptr;
    const LevelManager* level = LevelManager::instance.Get();
    if (level != nullptr) {
        for (const engine::Ref<RailGroup>& ref : level->railGroups) {
            const RailGroup* group = ref.Get();
            if (group == nullptr) continue;
            const PathNode* start = group->startNode.Get();
            const PathNode* end = group->endNode.Get();
            if (start == nullptr || end == nullptr) continue;
            // Both ends are exclusive, and the first group that contains the pawn is used.
            if (start->position < position.x && position.x < end->position) {
                currentRailGroup = ref;
                isInRailGroup = true;
                break;
            }
        }
    }
    // Leaving the group is the only thing here that ends a grind; a height outside the snapping
    // range merely fails to start one.
    if (!isInRailGroup) {
        ToggleRailGrinding(false);
        return;
    }
    currentRailHeight = currentRailGroup->GetHeightAt(position.x);
    // Snapping tests the height of the pole's pivot, not the feet. For a rail at 5 it must be
    // above 4.75 and at most 5.5, and a rising pawn passes through without catching.
    const float h = pawn->acrobatics.FallingPivotPosition().y;
    if (h <= currentRailHeight + TOP_Y_RAIL_SNAPPING_OFFSET && h > currentRailHeight - BOTTOM_Y_RAIL_SNAPPING_OFFSET &&
        velocity.y <= 0.0f)
        ToggleRailGrinding(true);
}

void PawnPhysics::ReducePole(int reducePoleBy) {
    Pole* pole = pawn->acrobatics.GetPole();
    // A pole already at its minimum length loses nothing to a hit.
    if (pole == nullptr || pole->PolePieceCount() <= pawn->acrobatics.minPoleLength) return;
    for (int i = 0; i < reducePoleBy; ++i) {
        const auto& pieces = pole->PolePieces();
        if (pieces.empty()) break;
        // Three cuts go base, tip, base. The piece list is fetched again each time because cutting
        // changes it.
        const bool base = i % 2 == 0;
        PolePiece* piece = (base ? pieces.front() : pieces.back()).Get();
        if (piece != nullptr) pole->CutPiece(piece, base ? Pole::CutSide::TowardsBase : Pole::CutSide::TowardsTip);
    }
    pole->UpdatePiecePositions(false);
}

void PawnPhysics::LandingFeedback() {
    pawn->graphics.OnLand();
    if (PawnAudio* audio = pawn->Audio()) audio->Landing();
}

void PawnPhysics::JumpSound(bool fromGround) {
    PawnAudio* audio = pawn->Audio();
    if (audio == nullptr) return;
    if (fromGround)
        audio->StartClimbing();
    else
        audio->Jump();
}

void PawnPhysics::WallHitFeedback(const engine::Vector3& hitPoint) {
    if (PawnAudio* audio = pawn->Audio()) audio->WallHit();
    pawn->graphics.WallHit(hitPoint);
}

// Particles and sound follow any grinding pawn, but vibration is limited to the player, so that
// other pawns don't shake the device.
void PawnPhysics::GrindFeedback(bool on) {
    if (PawnEffects* effects = pawn->Effects()) effects->ToggleRailGrinding(on);
    if (PawnAudio* audio = pawn->Audio()) {
        if (on) {
            audio->PoleActionSound(PawnAudio::PoleEngineState::Grind);
        } else {
            audio->PoleActionSound(PawnAudio::PoleEngineState::None);
            audio->PoleActionSoundStop();
        }
    }
    if (pawn->IsPlayer()) {
        if (VibrationEffects* effects = VibrationEffects::instance.Get()) effects->SetRailGrindingEnabled(on);
    }
}

// Only authored references and kickback forces are registered; movement state is built up at run
// time.
void PawnPhysics::Reflect(engine::Reflector<PawnPhysics>& r) {
    r.Field("collider", &PawnPhysics::collider);
    r.Field("body", &PawnPhysics::body);
    r.Field("obstacleKickbackForce", &PawnPhysics::obstacleKickbackForce);
    r.Field("wallKickbackForce", &PawnPhysics::wallKickbackForce);
}
