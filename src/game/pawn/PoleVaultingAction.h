#pragma once
// The pole is planted half a unit ahead at foot level and the runner climbs it at a constant speed until it is
// a pole's length away from the planted end or stops rising; then the vault ends with a second kick.
#include "game/pawn/PawnActionBehaviour.h"

class PoleVaultingAction : public PawnActionBehaviour {
public:
    static constexpr float PLANT_DISTANCE = 0.5f;
    /// How far below the planted end the ground is searched for.
    static constexpr float PLANT_PROBE_LENGTH = 1.0f;

    void Setup(Pawn* owner) override;
    void Destruct() override;
    void OnFixedStep() override;
};
