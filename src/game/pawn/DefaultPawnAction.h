#pragma once
// The pole is carried: it settles crosswise and follows the target pose of the current pole mode.
#include "game/pawn/PawnActionBehaviour.h"

class DefaultPawnAction : public PawnActionBehaviour {
public:
    /// Per second, how fast the falling pivot turns back to crosswise.
    static constexpr float SETTLE_RATE = 10.0f;

    void OnFixedStep() override;
};
