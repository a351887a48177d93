/*
 * Reflects the float event; the cast turns the Raise inherited from GameEventOf into a
 * GameEventFloat member.
 */
#include "game/flow/GameEventFloat.h"

namespace GameEvents {

void GameEventFloat::Reflect(engine::Reflector<GameEventFloat>& r) {
    r.Base<GameEventBase>();
    r.Method("Raise", static_cast<void (GameEventFloat::*)(float)>(&GameEventFloat::Raise));
}

SKYSTILT_REGISTER_TYPE(GameEventFloat)

}  // namespace GameEvents
