/*
 * Enter and stay callbacks, for triggers and collisions alike, feed one handler that filters a
 * contact before it hurts the runner. Because the stay callbacks count too, a runner who remains
 * in contact is hit again once the delay has passed.
 */
#include "game/pawn/Obstacle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/haptics/VibrationEffects.h"
#include "game/pawn/Pawn.h"
#include "game/pickups/InvincibilityPowerUp.h"
#include "game/sdk/Tribbon.h"

void Obstacle::OnTriggerEnter(engine::Collider& other) { HandleContact(&other); }

void Obstacle::OnTriggerStay(engine::Collider& other) { HandleContact(&other); }

void Obstacle::OnCollisionEnter(const engine::Collision& collision) { HandleContact(collision.collider); }

void Obstacle::OnCollisionStay(const engine::Collision& collision) { HandleContact(collision.collider); }

void Obstacle::HandleContact(engine::Collider* other) {
    if (!other) return;
    const float now = static_cast<float>(engine::Time::time);
    // With a delay of 0.1, a hit at 2.00 rejects a contact at 2.05 and lets one at 2.12 through.
    if (now - collisionTime < collisionDelay) return;
    if (other->GetGameObject().GetLayer() != RUNNER_LAYER) return;
    Pawn* pawn = other->GetGameObject().GetComponentInParent<Pawn>();
    if (!pawn || InvincibilityPowerUp::PawnIsInvincible(pawn)) return;
    // Stamped only after all the filters, so other objects and invincible runners do not use up
    // the delay.
    collisionTime = now;
    if (Tribbon::remoteConfig.deathOnObstacleCollision == 1) {
        pawn->Death(Pawn::DeathType::Saws);
    } else {
        pawn->physics.WallHit(GetTransform().GetPosition(), true, reducePoleBy, true, false);
    }
    if (VibrationEffects* effects = VibrationEffects::instance.Get()) effects->Vibrate(hapticType);
}

void Obstacle::Reflect(engine::Reflector<Obstacle>& r) {
    r.Base<engine::Component>();
    r.Field("reducePoleBy", &Obstacle::reducePoleBy);
    r.Field("collisionDelay", &Obstacle::collisionDelay);
    r.Field("hapticType", &Obstacle::hapticType);
}

SKYSTILT_REGISTER_TYPE(Obstacle)
