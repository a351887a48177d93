#include "game/flow/FloatVariable.h"

#include "engine/core/Mathf.h"

#include <fmt/format.h>

#include <cmath>

namespace SOVariables {

namespace {

void RaiseIfSet(const engine::Ref<GameEvents::GameEvent>& e) {
    if (GameEvents::GameEvent* raised = e.Get()) raised->Raise();
}

std::string Format(float value, FloatVariableFormattingOptions options) {
    int decimals = 0;
    switch (options) {
        case FloatVariableFormattingOptions::WholePath:
            decimals = 0;
            break;
        case FloatVariableFormattingOptions::OneDecimal:
            decimals = 1;
            break;
        case FloatVariableFormattingOptions::TwoDecimals:
            decimals = 2;
            break;
        default:
            return "";
    }
    // Halves round away from zero.
    double scale = std::pow(10.0, decimals);
    double rounded = std::round(static_cast<double>(value) * scale) / scale;
    if (!std::isfinite(rounded)) rounded = value;
    return fmt::format("{:.{}f}", rounded, decimals);
}

}  // namespace

float FloatVariable::Clamp(float value) const {
    if (minValue == 0.0f && maxValue == 0.0f) return value;
    return engine::Mathf::Clamp(value, minValue, maxValue);
}

void FloatVariable::SetValue(float value) {
    currentValue = Clamp(value);
    RaiseIfSet(eventToRaiseOnCurrentValueChange);
}

void FloatVariable::SetMinValue(float value) {
    minValue = value;
    RaiseIfSet(eventToRaiseOnMinValueChange);
}

void FloatVariable::SetMaxValue(float value) {
    maxValue = value;
    RaiseIfSet(eventToRaiseOnMaxValueChange);
}

std::string FloatVariable::CurrentToString(FloatVariableFormattingOptions options) const {
    return Format(currentValue, options);
}

std::string FloatVariable::MinToString(FloatVariableFormattingOptions options) const {
    return Format(minValue, options);
}

std::string FloatVariable::MaxToString(FloatVariableFormattingOptions options) const {
    return Format(maxValue, options);
}

void FloatVariable::OnEnable() {
    switch (variableStartValueType) {
        case VariableStartValueType::Default:
            currentValue = 0.0f;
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

void FloatVariable::Reflect(engine::Reflector<FloatVariable>& r) {
    r.Base<engine::DataAsset>();
    r.Field("minValue", &FloatVariable::minValue);
    r.Field("maxValue", &FloatVariable::maxValue);
    r.Field("currentValue", &FloatVariable::currentValue);
    r.Field("variableStartValueType", &FloatVariable::variableStartValueType);
    r.Field("customStartValue", &FloatVariable::customStartValue);
    r.Field("eventToRaiseOnCurrentValueChange", &FloatVariable::eventToRaiseOnCurrentValueChange);
    r.Field("eventToRaiseOnMinValueChange", &FloatVariable::eventToRaiseOnMinValueChange);
    r.Field("eventToRaiseOnMaxValueChange", &FloatVariable::eventToRaiseOnMaxValueChange);
    r.Method("SetValue", &FloatVariable::SetValue);
    r.Method("Add", static_cast<void (FloatVariable::*)(float)>(&FloatVariable::Add));
    r.Method("SetMinValue", &FloatVariable::SetMinValue);
    r.Method("SetMaxValue", &FloatVariable::SetMaxValue);
}

SKYSTILT_REGISTER_TYPE(FloatVariable)

}  // namespace SOVariables
