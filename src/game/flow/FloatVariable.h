#pragma once
// A shared float with optional bounds and events raised when it or its bounds are set.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "game/flow/GameEvent.h"
#include "game/flow/VariableStartValueType.h"

namespace SOVariables {

/// Decimals of a FloatVariable's text.
enum class FloatVariableFormattingOptions : int32_t { WholePath = 0, OneDecimal = 1, TwoDecimals = 2 };

class FloatVariable : public engine::DataAsset {
    SKYSTILT_OBJECT(FloatVariable)
public:
    float Value() const { return currentValue; }
    /// Stores the clamped value and raises the change event, changed or not.
    void SetValue(float value);
    /// Copies other's value.
    void Set(const FloatVariable& other) { SetValue(other.currentValue); }
    void Add(float amount) { SetValue(currentValue + amount); }
    void Add(const FloatVariable& other) { SetValue(currentValue + other.currentValue); }
    float MinValue() const { return minValue; }
    /// Stores the bound and raises its event; the current value is not re-clamped.
    void SetMinValue(float value);
    float MaxValue() const { return maxValue; }
    void SetMaxValue(float value);
    bool IsMaxValue() const { return currentValue == maxValue; }
    /// value unchanged when both bounds are 0, else clamped to them.
    float Clamp(float value) const;
    /// (current, max).
    std::pair<float, float> GetCurrentAndMax() const { return {currentValue, maxValue}; }
    /// Fixed-point text with the option's decimals; "" for an unknown option.
    std::string CurrentToString(FloatVariableFormattingOptions options) const;
    std::string MinToString(FloatVariableFormattingOptions options) const;
    std::string MaxToString(FloatVariableFormattingOptions options) const;
    /// Applies the start value type (on load); raises nothing.
    void OnEnable();

    float minValue = 0.0f;
    float maxValue = 0.0f;
    float currentValue = 0.0f;
    VariableStartValueType variableStartValueType = VariableStartValueType::Default;
    float customStartValue = 0.0f;
    engine::Ref<GameEvents::GameEvent> eventToRaiseOnCurrentValueChange;
    engine::Ref<GameEvents::GameEvent> eventToRaiseOnMinValueChange;
    engine::Ref<GameEvents::GameEvent> eventToRaiseOnMaxValueChange;

    static void Reflect(engine::Reflector<FloatVariable>& r);
};

}  // namespace SOVariables
