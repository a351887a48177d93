/*
 * Changes the velocity of the single Player instance on trigger entry and stay; with no player,
 * both calls do nothing.
 */
#include "game/pawn/WindZone.h"

#include "engine/core/Time.h"
#include "game/pawn/Player.h"

void WindZone::Enter() {
    Player* player = Player::instance.Get();
    if (!player) return;
    // A gliding-only zone gives no hop, and neither does entering in mid-air.
    if (player->physics.grounded && !onlyWhenGliding) player->physics.Jump(engine::Vector2(0.0f, ENTRY_HOP));
}

void WindZone::Stay() {
    Player* player = Player::instance.Get();
    if (!player) return;
    // Checked on every stay, so the push starts or stops as soon as the runner's action changes
    // inside the zone.
    if (onlyWhenGliding && player->acrobatics.actionType != PawnAcrobaticsSystem::ActionBehaviourType::Gliding) {
        return;
    }
    // Trigger stays are reported once per fixed step.
    player->physics.velocity += force * engine::Time::fixedDeltaTime;
}

void WindZone::Reflect(engine::Reflector<WindZone>& r) {
    r.Base<engine::Component>();
    r.Field("force", &WindZone::force);
    r.Field("onlyWhenGliding", &WindZone::onlyWhenGliding);
}

SKYSTILT_REGISTER_TYPE(WindZone)
