/*
 * Registers the fan marker, which adds no fields of its own.
 */
#include "game/pawn/WindFan.h"

void WindFan::Reflect(engine::Reflector<WindFan>& r) { r.Base<engine::Component>(); }

SKYSTILT_REGISTER_TYPE(WindFan)
