#pragma once
// The pawn's running power-ups. Applying one registers it (or restarts its timer when it already runs);
// every fixed step each one either expires or does its work.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "game/pawn/ActivePowerUp.h"
#include "game/pawn/PawnComponent.h"

namespace engine {
class Material;
}

class PowerUp;

class PawnPowerups : public PawnComponent {
public:
    std::vector<ActivePowerUp> activePowerUps;

    /// The runner's skin material, saved while invincibility replaces it.
    engine::Material* DefaultPawnSkinMat() const { return defaultPawnSkinMat.Get(); }
    void SetDefaultPawnSkinMat(engine::Material* material) { defaultPawnSkinMat = material; }

    /// Registers the power-up, or restarts the timer of the running entry of the same asset.
    void Apply(PowerUp* powerUp);
    /// Ends the entry at `index` of activePowerUps: recycles its effect, undoes the power-up, drops the entry.
    void Remove(std::size_t index);
    void OnFixedStep() override;

    /// The running entry of that asset, or nullptr.
    const ActivePowerUp* Find(const PowerUp* powerUp) const;
    bool IsActive(const PowerUp* powerUp) const { return Find(powerUp) != nullptr; }

    /// The power-ups of a pawn (nullptr for none).
    static PawnPowerups* Of(Pawn* pawn);

    static void Reflect(engine::Reflector<PawnPowerups>& r);

private:
    engine::Ref<engine::Material> defaultPawnSkinMat;
};
