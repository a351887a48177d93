#pragma once
// Swaps the runner's body material and makes obstacles and pole contacts harmless while it lasts. Falling into
// the void still kills.
#include <vector>

#include "engine/core/Ref.h"
#include "game/pawn/SkinMaterial.h"
#include "game/pickups/PowerUp.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

class InvincibilityPowerUp : public PowerUp {
    SKYSTILT_OBJECT(InvincibilityPowerUp)
public:
    /// Authored inline: {"shader": "Standard", "colors": [...]}.
    SkinMaterial invincibilityMaterial;
    static inline std::vector<engine::Ref<Pawn>> InvinciblePawns;

    engine::Material* InvincibilityMaterial() const { return invincibilityMaterial.Get(); }

    /// Whether the pawn is in InvinciblePawns.
    static bool PawnIsInvincible(const Pawn* pawn);

    void Apply(Pawn* pawn) override;
    void Remove(Pawn* pawn) override;
    void OnUpdate(Pawn* pawn) override;

    static void Reflect(engine::Reflector<InvincibilityPowerUp>& r);

private:
    /// The body renderer of the skin the pawn wears, or nullptr.
    static engine::MeshRenderer* SkinRenderer(Pawn* pawn);
};
