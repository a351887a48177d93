#include "game/pawn/Pawn.h"

void Pawn::GameStarted() { running = true; }

void Pawn::Reflect(engine::Reflector<Pawn>& r) {
    r.Base<engine::Component>();
    r.Method("GameStarted", &Pawn::GameStarted);
}

SKYSTILT_REGISTER_TYPE(Pawn)
