/*
 * Exposes the transform event to reflection, with a cast that picks the Raise signature taking a
 * Transform pointer.
 */
#include "game/flow/GameEventTransform.h"

namespace GameEvents {

void GameEventTransform::Reflect(engine::Reflector<GameEventTransform>& r) {
    r.Base<GameEventBase>();
    r.Method("Raise", static_cast<void (GameEventTransform::*)(engine::Transform*)>(&GameEventTransform::Raise));
}

SKYSTILT_REGISTER_TYPE(GameEventTransform)

}  // namespace GameEvents
