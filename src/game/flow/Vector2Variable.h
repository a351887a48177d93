#pragma once
// A shared 2-vector that raises an event whenever it is set.
#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "game/flow/GameEvent.h"

namespace Pellmark {

class Vector2Variable : public engine::DataAsset {
    SKYSTILT_OBJECT(Vector2Variable)
public:
    const engine::Vector2& Value() const { return currentValue; }
    /// Stores the value and raises eventToRaise, changed or not.
    void SetValue(const engine::Vector2& value);

    engine::Ref<GameEvents::GameEvent> eventToRaise;
    engine::Vector2 currentValue;

    static void Reflect(engine::Reflector<Vector2Variable>& r);
};

}  // namespace Pellmark
