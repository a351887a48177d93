#pragma once
// One sphere of an ambient-occlusion proxy group: its world position and radius (times the object's x scale)
// darken what lies near it.
#include "engine/core/Component.h"

class AOProxySphere : public engine::Component {
    SKYSTILT_OBJECT(AOProxySphere)
public:
    float radius = 0.1f;

    static void Reflect(engine::Reflector<AOProxySphere>& r);
};
