/*
 * Stores a bool and raises the event belonging to the new value; Toggle and OnEnable go through
 * SetValue too, so they follow the same rule.
 */
#include "game/flow/BoolVariable.h"

namespace SOVariables {

void BoolVariable::SetValue(bool value) {
    bool changed = currentValue != value;
    // Stored after the comparison but before the raise, so a listener that reads Value() already
    // sees the new state.
    currentValue = value;
    if (onlyRaiseWhenNewValueIsDifferent && !changed) return;
    if (GameEvents::GameEvent* e = (value ? eventWhenTrue : eventWhenFalse).Get()) e->Raise();
}

void BoolVariable::Reflect(engine::Reflector<BoolVariable>& r) {
    r.Base<engine::DataAsset>();
    r.Field("eventWhenTrue", &BoolVariable::eventWhenTrue);
    r.Field("eventWhenFalse", &BoolVariable::eventWhenFalse);
    r.Field("onlyRaiseWhenNewValueIsDifferent", &BoolVariable::onlyRaiseWhenNewValueIsDifferent);
    r.Field("trueOnStart", &BoolVariable::trueOnStart);
    r.Field("currentValue", &BoolVariable::currentValue);
    r.Method("SetValue", &BoolVariable::SetValue);
    r.Method("Toggle", &BoolVariable::Toggle);
}

SKYSTILT_REGISTER_TYPE(BoolVariable)

}  // namespace SOVariables
