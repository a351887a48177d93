#pragma once
// Marks a fan prop; it has no state and no behaviour of its own.
#include "engine/core/Component.h"

class WindFan : public engine::Component {
    SKYSTILT_OBJECT(WindFan)
public:
    static void Reflect(engine::Reflector<WindFan>& r);
};
