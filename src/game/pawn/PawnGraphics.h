#pragma once
// The runner's looks, stepped by the pawn: the swappable skin under the skin holder, the body lean in
// turns and vaults, the skin animator's jump blend, the blob shadow, and the landing, wall-hit and death
// effects.
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "game/pawn/BlobShadow.h"
#include "game/pawn/PawnComponent.h"
#include "game/pawn/PawnSkin.h"
#include "game/pawn/PawnSkinData.h"

class PawnGraphics : public PawnComponent {
public:
    static constexpr float LEAN_RATE = 10.0f;
    static constexpr float VAULT_LEAN_RATE = 20.0f;
    /// Vertical speeds mapped to JumpAmount 0 and 1.
    static constexpr float JUMP_AMOUNT_MIN_SPEED = -8.0f;
    static constexpr float JUMP_AMOUNT_MAX_SPEED = 8.0f;
    static constexpr float SHADOW_RAY_LENGTH = 10.0f;
    /// Where the shadow goes when there is no ground below.
    static constexpr engine::Vector3 SHADOW_PARKING{0.0f, 0.0f, -10000.0f};
    static constexpr float EFFECT_OFFSET = 0.1f;
    static constexpr float DEATH_EFFECT_HEIGHT = 1.0f;

    // ---- Authored ----
    /// Animator of the runner's root; receives the landing trigger.
    engine::Ref<engine::Animator> baseAnimator;
    engine::Ref<BlobShadow> shadow;
    /// The body's centre, leaned in turns and during vaults.
    engine::Ref<engine::Transform> centerPivot;
    /// Parent of the skin instance; hidden on death.
    engine::Ref<engine::Transform> skinHolder;

    // ---- State ----
    engine::Ref<PawnSkin> skin;

    void OnLateFrame() override;
    void OnDeath() override;

    void OnLand();
    void WallHit(const engine::Vector3& hitPoint);
    /// Replaces the skin instance with one of `pawnSkin` (the current skin when null).
    void SetSkin(PawnSkinData* pawnSkin);
    PawnSkinData* GetCurrentSkin() const;

    /// The worn skin's animator, or nullptr.
    engine::Animator* SkinAnimator() const;

    static void Reflect(engine::Reflector<PawnGraphics>& r);

private:
    void UpdateShadow();
    engine::GameObject* Spawn(engine::GameObject* effect, const engine::Vector3& position,
                              const engine::Quaternion& rotation) const;
};
