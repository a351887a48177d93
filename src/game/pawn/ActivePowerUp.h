#pragma once
// One running power-up of a pawn: the asset, when it was last applied and the effect instance it shows.
#include "engine/core/Ref.h"

class PowerUp;
class SimpleGameEffect;

class ActivePowerUp {
public:
    ActivePowerUp() = default;
    ActivePowerUp(PowerUp* powerUp, float timeApplied, SimpleGameEffect* effect);

    /// Game time of the last application.
    float TimeApplied() const { return timeApplied; }
    void SetTimeApplied(float value) { timeApplied = value; }
    PowerUp* GetPowerUp() const;
    void SetPowerUp(PowerUp* value);
    SimpleGameEffect* Effect() const;
    void SetEffect(SimpleGameEffect* value);

private:
    engine::Ref<PowerUp> powerUpAsset;
    float timeApplied = 0.0f;
    engine::Ref<SimpleGameEffect> effect;
};
