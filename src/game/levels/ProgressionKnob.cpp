/*
 * Registers the knob's icon and line by name; Progression sets their visibility and the icon's
 * sprite.
 */
#include "game/levels/ProgressionKnob.h"

void ProgressionKnob::Reflect(engine::Reflector<ProgressionKnob>& r) {
    r.Base<engine::Component>();
    r.Field("knobIcon", &ProgressionKnob::knobIcon);
    r.Field("knobLine", &ProgressionKnob::knobLine);
}

SKYSTILT_REGISTER_TYPE(ProgressionKnob)
