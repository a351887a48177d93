#include "game/ui/DebugPanel.h"

void DebugPanel::Reflect(engine::Reflector<DebugPanel>& r) { r.Base<engine::Component>(); }

SKYSTILT_REGISTER_TYPE(DebugPanel)
