#pragma once
// One running power-up of a pawn: the asset, when it was last applied and the effect instance it shows.
#include "engine/core/Ref.h"
#include "game/assets/SimpleGameEffect.h"
#include "game/pickups/PowerUp.h"

class ActivePowerUp {
public:
    ActivePowerUp() = default;
    ActivePowerUp(PowerUp* powerUp, float timeApplied, SimpleGameEffect* effect)
        : powerUpAsset(powerUp), timeApplied(timeApplied), effect(effect) {}

    /// Game time of the last application.
    float TimeApplied() const { return timeApplied; }
    void SetTimeApplied(float value) { timeApplied = value; }
    PowerUp* GetPowerUp() const { return powerUpAsset.Get(); }
    void SetPowerUp(PowerUp* value) { powerUpAsset = value; }
    SimpleGameEffect* Effect() const { return effect.Get(); }
    void SetEffect(SimpleGameEffect* value) { effect = value; }

private:
    engine::Ref<PowerUp> powerUpAsset;
    float timeApplied = 0.0f;
    engine::Ref<SimpleGameEffect> effect;
};
