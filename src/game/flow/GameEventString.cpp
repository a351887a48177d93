/*
 * Exposes the text event to reflection, with a cast that picks the Raise taking a string
 * reference.
 */
#include "game/flow/GameEventString.h"

namespace GameEvents {

void GameEventString::Reflect(engine::Reflector<GameEventString>& r) {
    r.Base<GameEventBase>();
    r.Method("Raise", static_cast<void (GameEventString::*)(const std::string&)>(&GameEventString::Raise));
}

SKYSTILT_REGISTER_TYPE(GameEventString)

}  // namespace GameEvents
