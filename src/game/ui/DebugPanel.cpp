#include "game/ui/DebugPanel.h"

void DebugPanel::TogglePanel() { shown = !shown; }

void DebugPanel::Reflect(engine::Reflector<DebugPanel>& r) {
    r.Base<engine::Component>();
    r.Method("TogglePanel", &DebugPanel::TogglePanel);
}

SKYSTILT_REGISTER_TYPE(DebugPanel)
