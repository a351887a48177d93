/*
 * Registers the event without values and exposes its inherited Raise to reflection by name.
 */
#include "game/flow/GameEvent.h"

namespace GameEvents {

void GameEvent::Reflect(engine::Reflector<GameEvent>& r) {
    r.Base<GameEventBase>();
    r.Method("Raise", static_cast<void (GameEvent::*)()>(&GameEvent::Raise));
}

SKYSTILT_REGISTER_TYPE(GameEvent)

}  // namespace GameEvents
