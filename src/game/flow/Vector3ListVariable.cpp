/*
 * Copies the whole list in before raising the event, so a listener never reads the old items
 * during it. An unset event is skipped, but the list is still stored.
 */
#include "game/flow/Vector3ListVariable.h"

namespace Pellmark {

void Vector3ListVariable::SetValue(const std::vector<engine::Vector3>& value) {
    currentValue = value;
    if (GameEvents::GameEvent* e = eventToRaise.Get()) e->Raise();
}

void Vector3ListVariable::Reflect(engine::Reflector<Vector3ListVariable>& r) {
    r.Base<engine::DataAsset>();
    r.Field("eventToRaise", &Vector3ListVariable::eventToRaise);
    r.Field("currentValue", &Vector3ListVariable::currentValue);
}

SKYSTILT_REGISTER_TYPE(Vector3ListVariable)

}  // namespace Pellmark
