#pragma once
// A shared 3-vector that raises an event whenever it is set.
#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "game/flow/GameEvent.h"

namespace Pellmark {

class Vector3Variable : public engine::DataAsset {
    SKYSTILT_OBJECT(Vector3Variable)
public:
    const engine::Vector3& Value() const { return currentValue; }
    /// Stores the value and raises eventToRaise, changed or not.
    void SetValue(const engine::Vector3& value);

    engine::Ref<GameEvents::GameEvent> eventToRaise;
    engine::Vector3 currentValue;

    static void Reflect(engine::Reflector<Vector3Variable>& r);
};

}  // namespace Pellmark
