#pragma once
#include "game/flow/GameEventOf.h"

namespace GameEvents {

/// A game event raised without a value.
class GameEvent : public GameEventOf<> {
    SKYSTILT_OBJECT(GameEvent)
public:
    static void Reflect(engine::Reflector<GameEvent>& r);
};

}  // namespace GameEvents
