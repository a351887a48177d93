#pragma once
// Owns the pole and decides what it is doing. Exactly one pole action is active at a time: the default action
// (the pole is carried), the vault (planted ahead, the runner climbs it) or the glide (the pole spins above the
// runner like a rotor and may burn pieces to lift it). Independently the pole has a mode saying where it is
// held; a change of mode blends the pole into its new pose over POLE_TRANSITION_TIME with its piece colliders
// off.
#include <memory>
#include <utility>

#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/core/Vector3.h"
#include "engine/seq/Sequence.h"
#include "engine/seq/SequenceRunner.h"
#include "game/pawn/PawnComponent.h"

namespace engine {
class Transform;
}

class PawnActionBehaviour;
class Pole;

class PawnAcrobaticsSystem : public PawnComponent {
public:
    enum class ActionBehaviourType : int32_t { Default = 0, Vaulting = 1, Gliding = 2 };
    enum class PoleMode : int32_t { Normal = 0, Vaulting = 1, Falling = 2 };

    static constexpr float POLE_TRANSITION_TIME = 0.1f;
    /// A vault may start only this long after a landing.
    static constexpr float VAULT_LANDING_DELAY = 0.1f;
    static constexpr float RAIL_JUMP_POWER = 8.5f;
    static constexpr float VAULT_END_JUMP_POWER = 8.5f;
    static constexpr float VAULT_CLIMB_SPEED = 15.0f;
    /// Vaults end by cutting the used-up part of the pole only above this many pieces.
    static constexpr int VAULT_CUT_MIN_PIECES = 3;

    PawnAcrobaticsSystem();
    ~PawnAcrobaticsSystem() override;
    PawnAcrobaticsSystem(const PawnAcrobaticsSystem&) = delete;
    PawnAcrobaticsSystem& operator=(const PawnAcrobaticsSystem&) = delete;

    // ---- Authored ----
    engine::Ref<Pole> pole;
    int minPoleLength = 6;
    /// The pole hangs from this pivot while falling and spins around it while gliding.
    engine::Ref<engine::Transform> poleFallingPivot;

    // ---- State ----
    std::unique_ptr<PawnActionBehaviour> actionBehaviour;
    ActionBehaviourType actionType = ActionBehaviourType::Default;
    PoleMode poleMode = PoleMode::Normal;
    bool poleTransitioning = false;
    engine::Vector3 poleVaultingPoint;
    engine::Quaternion poleVaultingRotation{0.0f, 0.0f, 0.0f, 0.0f};
    /// Game time after which a vault may start.
    float allowedVaultTime = 0.0f;
    engine::SequenceHandle poleTransitionCoroutine;

    void Setup(Pawn* owner) override;
    void OnFixedStep() override;
    void OnDeath() override;

    /// Switches the action; false when refused or unchanged (without force).
    bool SetActionType(ActionBehaviourType newType, bool force);
    void SetPoleMode(PoleMode newMode);
    void OnLand();
    void OnRailJump();
    /// Target world position and rotation of the pole in the current mode.
    std::pair<engine::Vector3, engine::Quaternion> GetPoleModeTargetOrientation() const;
    void StopPoleTransition();

    Pole* GetPole() const;
    /// World position of the falling-pole pivot (a point above the pawn's head when there is none).
    engine::Vector3 FallingPivotPosition() const;
    /// Sets the pole's world pose, when there is a pole.
    void PlacePole(const engine::Vector3& position, const engine::Quaternion& rotation) const;

    static void Reflect(engine::Reflector<PawnAcrobaticsSystem>& r);

private:
    void StopVaulting();
    engine::Sequence PoleTransition();
};
