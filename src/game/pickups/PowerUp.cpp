/*
 * Holds the shared data of power-ups and checks it; the accessors sit here, where the types the
 * header only forward-declares are included.
 */
#include "game/pickups/PowerUp.h"

#include "engine/render/Sprite.h"
#include "game/assets/SimpleGameEffect.h"
#include "game/pickups/CollectiblePowerUp.h"

SimpleGameEffect* PowerUp::Effect() const { return simpleGameEffect.Get(); }

CollectiblePowerUp* PowerUp::PickablePrefab() const { return pickablePrefab.Get(); }

engine::Sprite* PowerUp::Icon() const { return icon.Get(); }

// Zero passes. The problem text is written only on failure, so callers should read it only when
// this returns false.
bool PowerUp::Validate(std::string& problem) {
    if (duration < 0.0f) {
        problem = "duration must not be negative";
        return false;
    }
    return true;
}

void PowerUp::Reflect(engine::Reflector<PowerUp>& r) {
    r.Base<engine::DataAsset>();
    r.Field("duration", &PowerUp::duration);
    r.Field("simpleGameEffect", &PowerUp::simpleGameEffect);
    r.Field("pickablePrefab", &PowerUp::pickablePrefab);
    r.Field("icon", &PowerUp::icon);
}

SKYSTILT_REGISTER_TYPE(PowerUp)
