#pragma once
// The body shared by the numeric shared variables: a value with optional bounds (both 0 means unbounded)
// and events raised when the value or a bound is set. A variable type derives from SharedVariable<T> and
// reflects its fields through ReflectShared.
#include <utility>

#include "engine/assets/DataAsset.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "game/flow/GameEvent.h"
#include "game/flow/VariableStartValueType.h"

namespace SOVariables {

template <class T>
class SharedVariable : public engine::DataAsset {
public:
    T Value() const { return currentValue; }
    /// Stores the clamped value and raises the change event, changed or not.
    void SetValue(T value) {
        currentValue = Clamp(value);
        RaiseIfSet(eventToRaiseOnCurrentValueChange);
    }
    /// Copies other's value.
    void Set(const SharedVariable& other) { SetValue(other.currentValue); }
    void Add(T amount) { SetValue(currentValue + amount); }
    void Add(const SharedVariable& other) { SetValue(currentValue + other.currentValue); }
    T MinValue() const { return minValue; }
    /// Stores the bound and raises its event; the current value is not re-clamped.
    void SetMinValue(T value) {
        minValue = value;
        RaiseIfSet(eventToRaiseOnMinValueChange);
    }
    T MaxValue() const { return maxValue; }
    void SetMaxValue(T value) {
        maxValue = value;
        RaiseIfSet(eventToRaiseOnMaxValueChange);
    }
    bool IsMaxValue() const { return currentValue == maxValue; }
    /// value unchanged when both bounds are 0, else clamped to them.
    T Clamp(T value) const {
        if (minValue == T{} && maxValue == T{}) return value;
        return engine::Mathf::Clamp(value, minValue, maxValue);
    }
    /// (current, max).
    std::pair<T, T> GetCurrentAndMax() const { return {currentValue, maxValue}; }
    /// Applies the start value type (on load); raises nothing.
    void OnEnable() {
        switch (variableStartValueType) {
            case VariableStartValueType::Default:
                currentValue = T{};
                break;
            case VariableStartValueType::Min:
                currentValue = minValue;
                break;
            case VariableStartValueType::Max:
                currentValue = maxValue;
                break;
            case VariableStartValueType::Custom:
                currentValue = customStartValue;
                break;
            case VariableStartValueType::EditorValue:
                break;
        }
    }

    T minValue{};
    T maxValue{};
    T currentValue{};
    VariableStartValueType variableStartValueType = VariableStartValueType::Default;
    T customStartValue{};
    engine::Ref<GameEvents::GameEvent> eventToRaiseOnCurrentValueChange;
    engine::Ref<GameEvents::GameEvent> eventToRaiseOnMinValueChange;
    engine::Ref<GameEvents::GameEvent> eventToRaiseOnMaxValueChange;

protected:
    /// The shared fields and methods, under the derived type's reflection.
    template <class Derived>
    static void ReflectShared(engine::Reflector<Derived>& r) {
        r.template Base<engine::DataAsset>();
        r.Field("minValue", static_cast<T Derived::*>(&Derived::minValue));
        r.Field("maxValue", static_cast<T Derived::*>(&Derived::maxValue));
        r.Field("currentValue", static_cast<T Derived::*>(&Derived::currentValue));
        r.Field("variableStartValueType",
                static_cast<VariableStartValueType Derived::*>(&Derived::variableStartValueType));
        r.Field("customStartValue", static_cast<T Derived::*>(&Derived::customStartValue));
        using EventRef = engine::Ref<GameEvents::GameEvent>;
        r.Field("eventToRaiseOnCurrentValueChange",
                static_cast<EventRef Derived::*>(&Derived::eventToRaiseOnCurrentValueChange));
        r.Field("eventToRaiseOnMinValueChange",
                static_cast<EventRef Derived::*>(&Derived::eventToRaiseOnMinValueChange));
        r.Field("eventToRaiseOnMaxValueChange",
                static_cast<EventRef Derived::*>(&Derived::eventToRaiseOnMaxValueChange));
        r.Method("SetValue", static_cast<void (Derived::*)(T)>(&Derived::SetValue));
        r.Method("Add", static_cast<void (Derived::*)(T)>(static_cast<void (SharedVariable::*)(T)>(&Derived::Add)));
        r.Method("SetMinValue", static_cast<void (Derived::*)(T)>(&Derived::SetMinValue));
        r.Method("SetMaxValue", static_cast<void (Derived::*)(T)>(&Derived::SetMaxValue));
    }

private:
    static void RaiseIfSet(const engine::Ref<GameEvents::GameEvent>& e) {
        if (GameEvents::GameEvent* raised = e.Get()) raised->Raise();
    }
};

}  // namespace SOVariables
