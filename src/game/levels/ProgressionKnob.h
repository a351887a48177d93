#pragma once
// One knob of the menu's environment progression strip: an icon and the line joining it to the knob before.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

class ProgressionKnob : public engine::Component {
    SKYSTILT_OBJECT(ProgressionKnob)
public:
    engine::Ref<engine::Image> knobIcon;
    engine::Ref<engine::Image> knobLine;

    static void Reflect(engine::Reflector<ProgressionKnob>& r);
};
