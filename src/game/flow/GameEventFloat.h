#pragma once
#include "game/flow/GameEventOf.h"

namespace GameEvents {

/// A game event raised with a float.
class GameEventFloat : public GameEventOf<float> {
    SKYSTILT_OBJECT(GameEventFloat)
public:
    static void Reflect(engine::Reflector<GameEventFloat>& r);
};

}  // namespace GameEvents
