#pragma once
// Sits next to a runner skin's animator and turns its clips' animation events into the runner's sounds.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/pawn/PawnSkin.h"

class PawnAudio;

class PawnAnimator : public engine::Component {
    SKYSTILT_OBJECT(PawnAnimator)
public:
    engine::Ref<PawnSkin> pawnSkin;

    /// Run animation event.
    void Footstep();
    /// Climb animation event.
    void Climb();

    static void Reflect(engine::Reflector<PawnAnimator>& r);

private:
    PawnAudio* Audio() const;
};
