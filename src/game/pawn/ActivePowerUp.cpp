/*
 * Stores and hands back the power-up asset and the effect through Ref handles; the bodies sit here
 * because the header only forward-declares PowerUp and SimpleGameEffect.
 */
#include "game/pawn/ActivePowerUp.h"

#include "game/assets/SimpleGameEffect.h"
#include "game/pickups/PowerUp.h"

ActivePowerUp::ActivePowerUp(PowerUp* powerUp, float timeApplied, SimpleGameEffect* effect)
    : powerUpAsset(powerUp), timeApplied(timeApplied), effect(effect) {}

PowerUp* ActivePowerUp::GetPowerUp() const { return powerUpAsset.Get(); }

void ActivePowerUp::SetPowerUp(PowerUp* value) { powerUpAsset = value; }

SimpleGameEffect* ActivePowerUp::Effect() const { return effect.Get(); }

void ActivePowerUp::SetEffect(SimpleGameEffect* value) { effect = value; }
