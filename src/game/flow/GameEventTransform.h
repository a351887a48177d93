#pragma once
#include "game/flow/GameEventOf.h"

namespace GameEvents {

/// A game event raised with a transform.
class GameEventTransform : public GameEventOf<engine::Transform*> {
    SKYSTILT_OBJECT(GameEventTransform)
public:
    static void Reflect(engine::Reflector<GameEventTransform>& r);
};

}  // namespace GameEvents
