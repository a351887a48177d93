#pragma once
#include "game/flow/GameEventOf.h"

namespace GameEvents {

/// A game event raised with an int.
class GameEventInt : public GameEventOf<int> {
    SKYSTILT_OBJECT(GameEventInt)
public:
    static void Reflect(engine::Reflector<GameEventInt>& r);
};

}  // namespace GameEvents
