/*
 * Keeps the pawns that are currently invincible in one static list shared by every asset of this
 * type, and swaps their skin material while they are on it. Apply stores the worn material in the
 * pawn's PawnPowerups before replacing it, and Remove puts the stored one back. Membership of the
 * list alone decides PawnIsInvincible; the material is only the look.
 */
#include "game/pickups/InvincibilityPowerUp.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "engine/render/MeshRenderer.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/PawnPowerups.h"
#include "game/pawn/PawnSkin.h"

bool InvincibilityPowerUp::PawnIsInvincible(const Pawn* pawn) {
    if (!pawn) return false;
    return std::any_of(InvinciblePawns.begin(), InvinciblePawns.end(),
                       [pawn](const engine::Ref<Pawn>& p) { return p.Get() == pawn; });
}

engine::MeshRenderer* InvincibilityPowerUp::SkinRenderer(Pawn* pawn) {
    PawnSkin* skin = pawn->GetGameObject().GetComponentInChildren<PawnSkin>();
    return skin ? skin->rend.Get() : nullptr;
}

void InvincibilityPowerUp::Apply(Pawn* pawn) {
    if (!pawn) return;
    // Only the first application stores the material. On a repeat the renderer may already wear
    // the invincible one, and storing that would lose the look Remove has to restore.
    if (!PawnIsInvincible(pawn)) {
        std::erase_if(InvinciblePawns, [](const engine::Ref<Pawn>& p) { return !p; });
        PawnPowerups* powerups = PawnPowerups::Of(pawn);
        if (engine::MeshRenderer* renderer = SkinRenderer(pawn); renderer && powerups) {
            powerups->SetDefaultPawnSkinMat(renderer->GetSharedMaterial());
            if (engine::Material* material = InvincibilityMaterial()) renderer->SetSharedMaterial(material);
        }
        // Added even when no renderer or material was found, so invincibility does not depend on
        // the swap.
        InvinciblePawns.emplace_back(pawn);
    }
    // Outside the check above, so repeats reach PawnPowerups too.
    if (PawnPowerups* powerups = PawnPowerups::Of(pawn)) powerups->Apply(this);
    engine::Log::Info("Invincibility power up applied on {0}", pawn->GetGameObject().GetName());
}

void InvincibilityPowerUp::Remove(Pawn* pawn) {
    // Comes before the null check, so Remove(nullptr) still drops entries whose pawn is gone.
    std::erase_if(InvinciblePawns, [pawn](const engine::Ref<Pawn>& p) { return !p || p.Get() == pawn; });
    if (!pawn) return;
    PawnPowerups* powerups = PawnPowerups::Of(pawn);
    if (engine::MeshRenderer* renderer = SkinRenderer(pawn); renderer && powerups) {
        if (engine::Material* saved = powerups->DefaultPawnSkinMat()) renderer->SetSharedMaterial(saved);
    }
    engine::Log::Info("Invincibility power up removed from {0}", pawn->GetGameObject().GetName());
}

void InvincibilityPowerUp::OnUpdate(Pawn*) {}

void InvincibilityPowerUp::Reflect(engine::Reflector<InvincibilityPowerUp>& r) {
    r.Base<PowerUp>();
    r.Field("invincibilityMaterial", &InvincibilityPowerUp::invincibilityMaterial);
}

SKYSTILT_REGISTER_TYPE(InvincibilityPowerUp)

namespace {
// The list is static and outlives any single asset, so it needs its own registered reset.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "InvincibilityPowerUp",
                                                      [] { InvincibilityPowerUp::InvinciblePawns.clear(); });
}  // namespace
