#pragma once
// The pole spins above the falling runner like a rotor (the physics adds drag). With at least two spare
// pieces it flies up: every cutPiecePeriodicityTime it burns the tip and base pieces, and the lift multiplier
// rises over flyUpAccelerationTime; without spare pieces the lift fades over flyUpDecelerationTime.
#include "game/pawn/PawnActionBehaviour.h"

class GlidingAction : public PawnActionBehaviour {
public:
    /// Degrees per second of the spinning pole.
    static constexpr float SPIN_SPEED = 1500.0f;

    void Setup(Pawn* owner) override;
    void Destruct() override;
    void OnFixedStep() override;

    bool CanFlyUp() const { return canFlyUp; }
    /// Lift multiplier read by the physics: eased in while flying up, eased out while fading.
    float FlyUpSpeedMultiplier() const;

    float flyUpSpeedMultiplierValue = 0.0f;
    float nextCutPieceTime = 0.0f;

private:
    bool canFlyUp = false;
};
