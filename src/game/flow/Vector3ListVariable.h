#pragma once
// A shared list of 3-vectors that raises an event whenever it is set.
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "game/flow/GameEvent.h"

namespace Pellmark {

class Vector3ListVariable : public engine::DataAsset {
    SKYSTILT_OBJECT(Vector3ListVariable)
public:
    const std::vector<engine::Vector3>& Value() const { return currentValue; }
    /// Stores the value and raises eventToRaise, changed or not.
    void SetValue(const std::vector<engine::Vector3>& value);
    int ItemCount() const { return static_cast<int>(currentValue.size()); }

    engine::Ref<GameEvents::GameEvent> eventToRaise;
    std::vector<engine::Vector3> currentValue;

    static void Reflect(engine::Reflector<Vector3ListVariable>& r);
};

}  // namespace Pellmark
