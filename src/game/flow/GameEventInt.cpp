/*
 * Reflects the int event directly under GameEventBase, passing over the GameEventOf template
 * between them.
 */
#include "game/flow/GameEventInt.h"

namespace GameEvents {

void GameEventInt::Reflect(engine::Reflector<GameEventInt>& r) {
    r.Base<GameEventBase>();
    r.Method("Raise", static_cast<void (GameEventInt::*)(int)>(&GameEventInt::Raise));
}

SKYSTILT_REGISTER_TYPE(GameEventInt)

}  // namespace GameEvents
