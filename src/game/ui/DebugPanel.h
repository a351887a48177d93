#pragma once
// Developer panel in the UI. For now it only holds the run timer's start.
#include "engine/core/Component.h"

class DebugPanel : public engine::Component {
    SKYSTILT_OBJECT(DebugPanel)
public:
    /// Seconds of game time when the run timer started; 0 = stopped.
    float timerStartTime = 0.0f;

    static void Reflect(engine::Reflector<DebugPanel>& r);
};
