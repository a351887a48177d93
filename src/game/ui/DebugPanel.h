#pragma once
// Developer panel in the UI. For now it holds the run timer's start and a shown/hidden switch.
#include "engine/core/Component.h"

class DebugPanel : public engine::Component {
    SKYSTILT_OBJECT(DebugPanel)
public:
    /// Seconds of game time when the run timer started; 0 = stopped.
    float timerStartTime = 0.0f;

    /// Per-frame work of the panel (called by GameUI before the parallax).
    void DebugUpdate() {}
    /// Shows or hides the panel.
    void TogglePanel();
    bool IsShown() const { return shown; }

    static void Reflect(engine::Reflector<DebugPanel>& r);

private:
    bool shown = false;
};
