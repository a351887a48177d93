#include "game/flow/EventManager.h"

namespace GameEvents {

void EventManager::Reflect(engine::Reflector<EventManager>& r) { r.Base<engine::Component>(); }

SKYSTILT_REGISTER_TYPE(EventManager)

}  // namespace GameEvents
