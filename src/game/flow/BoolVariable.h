#pragma once
// A shared bool that raises one event when set true and another when set false.
#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "game/flow/GameEvent.h"

namespace SOVariables {

class BoolVariable : public engine::DataAsset {
    SKYSTILT_OBJECT(BoolVariable)
public:
    bool Value() const { return currentValue; }
    /// Stores the value and raises eventWhenTrue or eventWhenFalse, unless
    /// onlyRaiseWhenNewValueIsDifferent is set and the value did not change.
    void SetValue(bool value);
    void Set(const BoolVariable& other) { SetValue(other.currentValue); }
    void Toggle() { SetValue(!currentValue); }
    /// Sets the value to trueOnStart (on load), with the usual events.
    void OnEnable() { SetValue(trueOnStart); }

    engine::Ref<GameEvents::GameEvent> eventWhenTrue;
    engine::Ref<GameEvents::GameEvent> eventWhenFalse;
    bool onlyRaiseWhenNewValueIsDifferent = false;
    bool trueOnStart = false;
    bool currentValue = false;

    static void Reflect(engine::Reflector<BoolVariable>& r);
};

}  // namespace SOVariables
