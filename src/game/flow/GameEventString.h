#pragma once
#include "game/flow/GameEventOf.h"

namespace GameEvents {

/// A game event raised with a text.
class GameEventString : public GameEventOf<std::string> {
    SKYSTILT_OBJECT(GameEventString)
public:
    static void Reflect(engine::Reflector<GameEventString>& r);
};

}  // namespace GameEvents
