#pragma once
// A shared int with optional bounds and events raised when it or its bounds are set.
#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "game/flow/GameEvent.h"
#include "game/flow/VariableStartValueType.h"

namespace SOVariables {

class IntVariable : public engine::DataAsset {
    SKYSTILT_OBJECT(IntVariable)
public:
    int Value() const { return currentValue; }
    /// Stores the clamped value and raises the change event, changed or not.
    void SetValue(int value);
    /// Copies other's value.
    void Set(const IntVariable& other) { SetValue(other.currentValue); }
    void Add(int amount) { SetValue(currentValue + amount); }
    void Add(const IntVariable& other) { SetValue(currentValue + other.currentValue); }
    int MinValue() const { return minValue; }
    /// Stores the bound and raises its event; the current value is not re-clamped.
    void SetMinValue(int value);
    int MaxValue() const { return maxValue; }
    void SetMaxValue(int value);
    bool IsMaxValue() const { return currentValue == maxValue; }
    /// value unchanged when both bounds are 0, else clamped to them.
    int Clamp(int value) const;
    /// Applies the start value type (on load); raises nothing.
    void OnEnable();

    int minValue = 0;
    int maxValue = 0;
    int currentValue = 0;
    VariableStartValueType variableStartValueType = VariableStartValueType::Default;
    int customStartValue = 0;
    engine::Ref<GameEvents::GameEvent> eventToRaiseOnCurrentValueChange;
    engine::Ref<GameEvents::GameEvent> eventToRaiseOnMinValueChange;
    engine::Ref<GameEvents::GameEvent> eventToRaiseOnMaxValueChange;

    static void Reflect(engine::Reflector<IntVariable>& r);
};

}  // namespace SOVariables
