/*
 * Gives a pawn part the back pointer through which it reaches its owner.
 */
#include "game/pawn/PawnComponent.h"

void PawnComponent::Setup(Pawn* owner) { pawn = owner; }
