/*
 * Caches the owner, its acrobatics and its pole, leaving null whatever is absent.
 */
#include "game/pawn/PawnActionBehaviour.h"

#include "game/pawn/Pawn.h"

void PawnActionBehaviour::Setup(Pawn* owner) {
    pawn = owner;
    acrobatics = owner ? &owner->acrobatics : nullptr;
    pole = acrobatics ? acrobatics->GetPole() : nullptr;
}
