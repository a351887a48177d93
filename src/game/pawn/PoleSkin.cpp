/*
 * Stores the runner that a pole piece's look belongs to and registers the skin's references for
 * reflection.
 */
#include "game/pawn/PoleSkin.h"

#include "game/pawn/Pawn.h"

void PoleSkin::Setup(Pawn* owner) { pawn = owner; }

void PoleSkin::Reflect(engine::Reflector<PoleSkin>& r) {
    r.Base<engine::Component>();
    r.Field("pawn", &PoleSkin::pawn);
    r.Field("coll", &PoleSkin::coll);
    r.Field("rend", &PoleSkin::rend);
    r.Field("endPoint", &PoleSkin::endPoint);
}

SKYSTILT_REGISTER_TYPE(PoleSkin)
