#pragma once
#include "game/flow/GameEventOf.h"

namespace GameEvents {

/// A game event raised with a scene object.
class GameEventSceneObject : public GameEventOf<engine::GameObject*> {
    SKYSTILT_OBJECT(GameEventSceneObject)
public:
    static void Reflect(engine::Reflector<GameEventSceneObject>& r);
};

}  // namespace GameEvents
