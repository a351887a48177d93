/*
 * Turns the physics and acrobatics state into what the player sees. OnLateFrame reads the heading,
 * speed and action that the fixed steps left behind, blends the body pivot and jump animation
 * towards them, then drops the blob shadow onto the ground. Landing, wall hits and death arrive as
 * separate calls that spawn one-shot effects taken from the worn skin. SetSkin decides which skin
 * that is, so without one the animator, shadow and effect code quietly does nothing.
 */
#include "game/pawn/PawnGraphics.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/assets/AssetManager.h"
#include "game/flow/GameDebugger.h"
#include "game/levels/LevelData.h"
#include "game/levels/LevelManager.h"
#include "game/pawn/AnimHash.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/PawnAcrobaticsSystem.h"
#include "game/pawn/PawnPhysics.h"

engine::Animator* PawnGraphics::SkinAnimator() const {
    const PawnSkin* worn = skin.Get();
    return worn ? worn->animator.Get() : nullptr;
}

void PawnGraphics::OnLateFrame() {
    if (pawn == nullptr) return;
    const float dt = engine::Time::deltaTime;
    const PawnPhysics& physics = pawn->physics;
    engine::Transform* pivot = centerPivot.Get();
    if (physics.grounded) {
        // The lean is the turn still to be made: heading 30 with target 50 gives a 20 degree
        // difference and a roll of -20. It fades by itself as PawnPhysics turns the heading
        // towards its target.
        const float a = engine::Mathf::DeltaAngle(physics.direction, physics.directionTarget);
        if (pivot) {
            pivot->SetLocalRotation(engine::Quaternion::Lerp(
                pivot->GetLocalRotation(), engine::Quaternion::AngleAxis(-a, engine::Vector3::Forward()),
                dt * LEAN_RATE));
        }
    } else {
        // Updated only in the air, so the last value stays while grounded. A vertical speed of 0
        // gives 0.5, and 4 gives 0.75.
        if (engine::Animator* animator = SkinAnimator()) {
            animator->SetFloat(
                AnimHash::JUMP_AMOUNT,
                engine::Mathf::InverseLerp(JUMP_AMOUNT_MIN_SPEED, JUMP_AMOUNT_MAX_SPEED, physics.velocity.y));
        }
        if (pivot) {
            // Vaulting blends in world space because its target is a world rotation; the other
            // cases blend the local rotation. At 60 frames per second the vault closes about a
            // third of the gap each frame, and the other leans about a sixth.
            if (pawn->acrobatics.actionType == PawnAcrobaticsSystem::ActionBehaviourType::Vaulting) {
                pivot->SetRotation(engine::Quaternion::Lerp(pivot->GetRotation(), pawn->acrobatics.poleVaultingRotation,
                                                            dt * VAULT_LEAN_RATE));
            } else {
                pivot->SetLocalRotation(engine::Quaternion::Lerp(pivot->GetLocalRotation(),
                                                                 engine::Quaternion::Identity(), dt * LEAN_RATE));
            }
        }
    }
    UpdateShadow();
}

// Casts from the chest bone, so the shadow follows the animated body rather than the pawn's root.
// Without a shadow, skin or chest it returns early and leaves the shadow where it was. Triggers
// are ignored so that pickups and zones don't catch it.
void PawnGraphics::UpdateShadow() {
    BlobShadow* blob = shadow.Get();
    const PawnSkin* worn = skin.Get();
    const engine::Transform* chest = worn ? worn->bones.chest.Get() : nullptr;
    if (blob == nullptr || chest == nullptr) return;
    const AssetManager* assets = AssetManager::instance.Get();
    const int groundMask = assets ? assets->layers.ground : PawnPhysics::DEFAULT_GROUND_MASK;
    const engine::Vector3 from = chest->GetPosition();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(from, engine::Vector3::Down(), hit, SHADOW_RAY_LENGTH, groundMask,
                                 engine::Physics::QueryTriggerInteraction::Ignore)) {
        blob->UpdateShadow(from, hit.point, hit.normal);
    } else {
        blob->UpdateShadow(from, SHADOW_PARKING, engine::Vector3::Up());
    }
}

void PawnGraphics::OnDeath() {
    if (pawn == nullptr) return;
    if (const PawnSkin* worn = skin.Get()) {
        // Spawned without a parent, so hiding the skin holder below doesn't hide the effect too.
        Spawn(worn->deathEffect.Get(),
              pawn->GetTransform().GetPosition() + engine::Vector3(0.0f, DEATH_EFFECT_HEIGHT, 0.0f),
              engine::Quaternion::Identity());
    }
    if (engine::Transform* holder = skinHolder.Get()) holder->GetGameObject().SetActive(false);
    if (BlobShadow* blob = shadow.Get()) blob->GetGameObject().SetActive(false);
}

void PawnGraphics::OnLand() {
    // Counterpart of the false that PawnPhysics::ToggleGrounded sets when the pawn leaves the
    // ground.
    if (engine::Animator* animator = SkinAnimator()) animator->SetBool(AnimHash::GROUNDED, true);
    if (engine::Animator* animator = baseAnimator.Get()) animator->SetTrigger(AnimHash::LAND);
    if (pawn == nullptr) return;
    if (const PawnSkin* worn = skin.Get()) {
        const engine::Transform& t = pawn->GetTransform();
        Spawn(worn->landingEffect.Get(), t.GetPosition() + t.Up() * EFFECT_OFFSET, t.GetRotation());
    }
}

void PawnGraphics::WallHit(const engine::Vector3& hitPoint) {
    if (pawn == nullptr) return;
    const PawnSkin* worn = skin.Get();
    if (worn == nullptr) return;
    const engine::Transform& t = pawn->GetTransform();
    // Moves the effect 0.1 units from the wall towards the pawn, so that it doesn't start inside
    // the surface.
    const engine::Vector3 towardsPawn = (t.GetPosition() - hitPoint).Normalized();
    Spawn(worn->wallHitEffect.Get(), hitPoint + towardsPawn * EFFECT_OFFSET, t.GetRotation());
}

engine::GameObject* PawnGraphics::Spawn(engine::GameObject* effect, const engine::Vector3& position,
                                        const engine::Quaternion& rotation) const {
    // A skin may leave an effect unassigned; nothing is spawned then.
    if (effect == nullptr) return nullptr;
    return engine::Instantiate(effect, nullptr, position, rotation);
}

void PawnGraphics::SetSkin(PawnSkinData* pawnSkin) {
    // With no skin recorded, adopts one already placed under the pawn, inactive ones included, so
    // it gets replaced instead of staying beside the new one. Skins already queued for destruction
    // are passed over.
    if (!skin && pawn) {
        for (PawnSkin* found : pawn->GetGameObject().GetComponentsInChildren<PawnSkin>(true)) {
            if (!found->GetGameObject().IsDestroyQueued()) {
                skin = found;
                break;
            }
        }
    }
    if (PawnSkin* current = skin.Get()) {
        // Destruction is queued, so the old skin is hidden first to keep both from showing
        // together.
        current->GetGameObject().SetActive(false);
        engine::Destroy(&current->GetGameObject());
        skin = nullptr;
    }
    // The old skin is already gone here, so if no replacement is found the pawn stays without one.
    if (pawnSkin == nullptr) pawnSkin = GetCurrentSkin();
    if (pawnSkin == nullptr || !pawnSkin->skinPrefab) {
        engine::Log::Warning("PawnGraphics: no runner skin to apply");
        return;
    }
    engine::Transform* holder = skinHolder.Get();
    if (holder == nullptr && pawn) holder = &pawn->GetTransform();
    PawnSkin* instance = engine::Instantiate(pawnSkin->skinPrefab.Get(), holder ? &holder->GetGameObject() : nullptr);
    if (instance == nullptr) return;
    skin = instance;
    instance->Setup(pawn);
    if (pawn) {
        // The pole's falling pivot depends on the skin's proportions, so it moves with each skin
        // change.
        if (engine::Transform* fallingPivot = pawn->acrobatics.poleFallingPivot.Get())
            fallingPivot->SetLocalPosition(instance->fallPolePivotPosition);
    }
}

// The first source that has a skin wins: the debugger's override, then the current level's own
// skin, then the player's selection from the asset manager.
PawnSkinData* PawnGraphics::GetCurrentSkin() const {
    if (const GameDebugger* debugger = GameDebugger::Get(); debugger && debugger->debugPlayerSkin)
        return debugger->debugPlayerSkin.Get();
    if (const LevelData* level = LevelManager::currentLevelData.Get(); level && level->playerSkin)
        return level->playerSkin.Get();
    if (const AssetManager* assets = AssetManager::instance.Get()) return assets->GetCurrentPlayerSkin();
    return nullptr;
}

// The skin reference is registered along with the authored ones, so a skin placed in the document
// is known to SetSkin without a search.
void PawnGraphics::Reflect(engine::Reflector<PawnGraphics>& r) {
    r.Field("baseAnimator", &PawnGraphics::baseAnimator);
    r.Field("shadow", &PawnGraphics::shadow);
    r.Field("centerPivot", &PawnGraphics::centerPivot);
    r.Field("skinHolder", &PawnGraphics::skinHolder);
    r.Field("skin", &PawnGraphics::skin);
}
