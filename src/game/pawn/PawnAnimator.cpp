/*
 * Forwards footstep and climb events to the audio component of the pawn that wears the skin, and
 * stays silent when the skin, pawn or audio is missing.
 */
#include "game/pawn/PawnAnimator.h"

#include "engine/core/GameObject.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/PawnAudio.h"

PawnAudio* PawnAnimator::Audio() const {
    const PawnSkin* worn = pawnSkin.Get();
    // Resolved on each event, so a skin whose pawn changes is followed without rewiring.
    Pawn* owner = worn ? worn->pawn.Get() : nullptr;
    return owner ? owner->GetComponent<PawnAudio>() : nullptr;
}

void PawnAnimator::Footstep() {
    if (PawnAudio* audio = Audio()) audio->Footstep();
}

void PawnAnimator::Climb() {
    if (PawnAudio* audio = Audio()) audio->Climb();
}

void PawnAnimator::Reflect(engine::Reflector<PawnAnimator>& r) {
    r.Base<engine::Component>();
    r.Field("pawnSkin", &PawnAnimator::pawnSkin);
    r.Method("Footstep", &PawnAnimator::Footstep);
    r.Method("Climb", &PawnAnimator::Climb);
}

SKYSTILT_REGISTER_TYPE(PawnAnimator)
