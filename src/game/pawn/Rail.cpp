/*
 * Registers a rail segment's end point for reflection.
 */
#include "game/pawn/Rail.h"

#include "engine/core/Transform.h"

void Rail::Reflect(engine::Reflector<Rail>& r) {
    r.Base<engine::Component>();
    r.Field("endPoint", &Rail::endPoint);
}

SKYSTILT_REGISTER_TYPE(Rail)
