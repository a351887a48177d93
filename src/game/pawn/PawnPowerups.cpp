/*
 * Keeps one entry per power-up asset, holding the time it was applied and the effect spawned for
 * it. Apply writes that time, OnFixedStep compares it with engine::Time::time on each step, and
 * expired entries go through Remove, which does the clean-up.
 */
#include "game/pawn/PawnPowerups.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "game/assets/SimpleGameEffect.h"
#include "game/pawn/Pawn.h"
#include "game/pickups/GarbageBin.h"
#include "game/pickups/PowerUp.h"

PawnPowerups* PawnPowerups::Of(Pawn* pawn) { return pawn ? &pawn->powerups : nullptr; }

void PawnPowerups::Apply(PowerUp* powerUp) {
    if (!powerUp) return;
    for (auto& entry : activePowerUps) {
        if (entry.GetPowerUp() == powerUp) {
            // A repeat restarts the clock and keeps the entry's effect, so effects don't pile up.
            entry.SetTimeApplied(engine::Time::time);
            engine::Log::Info("Power Up Refreshed");
            return;
        }
    }
    SimpleGameEffect* effect = nullptr;
    if (SimpleGameEffect* effectTemplate = powerUp->Effect(); effectTemplate && pawn) {
        effect = engine::Instantiate(effectTemplate, &pawn->GetGameObject(), false);
    }
    activePowerUps.emplace_back(powerUp, engine::Time::time, effect);
}

void PawnPowerups::Remove(std::size_t index) {
    if (index >= activePowerUps.size()) return;
    // Copied first, because the erase shifts or destroys the stored element while the calls below
    // still need its effect and power-up. By the time powerUp->Remove runs, Find no longer returns
    // this entry.
    ActivePowerUp entry = activePowerUps[index];
    activePowerUps.erase(activePowerUps.begin() + static_cast<std::ptrdiff_t>(index));
    if (SimpleGameEffect* effect = entry.Effect()) GarbageBin::Recycle(&effect->GetGameObject());
    if (PowerUp* powerUp = entry.GetPowerUp()) powerUp->Remove(pawn);
}

void PawnPowerups::OnFixedStep() {
    const float now = engine::Time::time;
    // From the last entry to the first, so removing one does not skip the next.
    for (std::size_t i = activePowerUps.size(); i-- > 0;) {
        // Covers the case where a call made for a later entry shortened the list by more than that
        // one entry.
        if (i >= activePowerUps.size()) continue;
        PowerUp* powerUp = activePowerUps[i].GetPowerUp();
        if (!powerUp) {
            activePowerUps.erase(activePowerUps.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Applied at time 12 with a duration of 5, an entry ends on the first step at or after 17;
        // a refresh at 15 moves that to 20.
        if (now >= activePowerUps[i].TimeApplied() + powerUp->Duration()) {
            Remove(i);
        } else {
            powerUp->OnUpdate(pawn);
        }
    }
}

const ActivePowerUp* PawnPowerups::Find(const PowerUp* powerUp) const {
    for (const auto& entry : activePowerUps) {
        if (entry.GetPowerUp() == powerUp) return &entry;
    }
    return nullptr;
}

void PawnPowerups::Reflect(engine::Reflector<PawnPowerups>&) {}
