/*
 * Registers the component type, with its radius as a reflected field.
 */
#include "game/util/AOProxySphere.h"

void AOProxySphere::Reflect(engine::Reflector<AOProxySphere>& r) {
    r.Base<engine::Component>();
    r.Field("radius", &AOProxySphere::radius);
}

SKYSTILT_REGISTER_TYPE(AOProxySphere)
