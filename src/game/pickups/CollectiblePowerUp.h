#pragma once
// A power-up pick-up: applies its power-up to the player (refreshing it when it already runs) and parks
// itself in the garbage bin.
#include "engine/core/Ref.h"
#include "game/pickups/CollectibleItem.h"

class PowerUp;

class CollectiblePowerUp : public CollectibleItem {
    SKYSTILT_OBJECT(CollectiblePowerUp)
public:
    engine::Ref<PowerUp> powerUp;

    PowerUp* GetPowerUp() const { return powerUp.Get(); }

    static void Reflect(engine::Reflector<CollectiblePowerUp>& r);

protected:
    void Collect() override;
};
