/*
 * Exposes the scene-object event to reflection, with a cast that picks the Raise signature taking
 * a GameObject pointer.
 */
#include "game/flow/GameEventSceneObject.h"

namespace GameEvents {

void GameEventSceneObject::Reflect(engine::Reflector<GameEventSceneObject>& r) {
    r.Base<GameEventBase>();
    r.Method("Raise", static_cast<void (GameEventSceneObject::*)(engine::GameObject*)>(&GameEventSceneObject::Raise));
}

SKYSTILT_REGISTER_TYPE(GameEventSceneObject)

}  // namespace GameEvents
