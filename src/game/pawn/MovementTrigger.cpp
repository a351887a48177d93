/*
 * Plays a list of movements on the first entry and latches a flag so that later entries do
 * nothing; empty references in the list are skipped.
 */
#include "game/pawn/MovementTrigger.h"

#include "game/pawn/AnimatedMovement.h"

void MovementTrigger::Enter() {
    if (triggered) return;
    triggered = true;
    for (const auto& movement : animatedMovements) {
        if (AnimatedMovement* m = movement.Get()) m->Play();
    }
}

void MovementTrigger::Reflect(engine::Reflector<MovementTrigger>& r) {
    r.Base<engine::Component>();
    r.Field("animatedMovements", &MovementTrigger::animatedMovements);
    r.Method("Enter", &MovementTrigger::Enter);
}

SKYSTILT_REGISTER_TYPE(MovementTrigger)
