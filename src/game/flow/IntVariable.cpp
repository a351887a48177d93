#include "game/flow/IntVariable.h"

#include "engine/core/Mathf.h"

namespace SOVariables {

namespace {
void RaiseIfSet(const engine::Ref<GameEvents::GameEvent>& e) {
    if (GameEvents::GameEvent* raised = e.Get()) raised->Raise();
}
}  // namespace

int IntVariable::Clamp(int value) const {
    if (minValue == 0 && maxValue == 0) return value;
    return engine::Mathf::Clamp(value, minValue, maxValue);
}

void IntVariable::SetValue(int value) {
    currentValue = Clamp(value);
    RaiseIfSet(eventToRaiseOnCurrentValueChange);
}

void IntVariable::SetMinValue(int value) {
    minValue = value;
    RaiseIfSet(eventToRaiseOnMinValueChange);
}

void IntVariable::SetMaxValue(int value) {
    maxValue = value;
    RaiseIfSet(eventToRaiseOnMaxValueChange);
}

void IntVariable::OnEnable() {
    switch (variableStartValueType) {
        case VariableStartValueType::Default:
            currentValue = 0;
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

void IntVariable::Reflect(engine::Reflector<IntVariable>& r) {
    r.Base<engine::DataAsset>();
    r.Field("minValue", &IntVariable::minValue);
    r.Field("maxValue", &IntVariable::maxValue);
    r.Field("currentValue", &IntVariable::currentValue);
    r.Field("variableStartValueType", &IntVariable::variableStartValueType);
    r.Field("customStartValue", &IntVariable::customStartValue);
    r.Field("eventToRaiseOnCurrentValueChange", &IntVariable::eventToRaiseOnCurrentValueChange);
    r.Field("eventToRaiseOnMinValueChange", &IntVariable::eventToRaiseOnMinValueChange);
    r.Field("eventToRaiseOnMaxValueChange", &IntVariable::eventToRaiseOnMaxValueChange);
    r.Method("SetValue", &IntVariable::SetValue);
    r.Method("Add", static_cast<void (IntVariable::*)(int)>(&IntVariable::Add));
    r.Method("SetMinValue", &IntVariable::SetMinValue);
    r.Method("SetMaxValue", &IntVariable::SetMaxValue);
}

SKYSTILT_REGISTER_TYPE(IntVariable)

}  // namespace SOVariables
