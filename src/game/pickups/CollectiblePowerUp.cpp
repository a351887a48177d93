/*
 * Applies the held power-up to the player on collection. A missing power-up or player skips only
 * that step: the item is still parked and the haptic still plays.
 */
#include "game/pickups/CollectiblePowerUp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/pawn/Player.h"
#include "game/pickups/GarbageBin.h"
#include "game/pickups/PowerUp.h"

void CollectiblePowerUp::Collect() {
    CollectibleItem::Collect();
    if (PowerUp* p = powerUp.Get()) {
        if (Player* player = Player::instance.Get()) p->Apply(player);
    } else {
        engine::Log::Warning("Power-up pick-up {0} has no power-up", GetGameObject().GetName());
    }
    // Comes after Apply because Recycle deactivates the item at once.
    GarbageBin::Recycle(&GetGameObject());
    CollectedHaptic();
}

void CollectiblePowerUp::Reflect(engine::Reflector<CollectiblePowerUp>& r) {
    r.Base<CollectibleItem>();
    r.Field("powerUp", &CollectiblePowerUp::powerUp);
}

SKYSTILT_REGISTER_TYPE(CollectiblePowerUp)
