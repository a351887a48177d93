/*
 * Assigns the vector first and raises the event second; the other order would show listeners the
 * previous value. Without an event the value just changes.
 */
#include "game/flow/Vector3Variable.h"

namespace Pellmark {

void Vector3Variable::SetValue(const engine::Vector3& value) {
    currentValue = value;
    if (GameEvents::GameEvent* e = eventToRaise.Get()) e->Raise();
}

void Vector3Variable::Reflect(engine::Reflector<Vector3Variable>& r) {
    r.Base<engine::DataAsset>();
    r.Field("eventToRaise", &Vector3Variable::eventToRaise);
    r.Field("currentValue", &Vector3Variable::currentValue);
}

SKYSTILT_REGISTER_TYPE(Vector3Variable)

}  // namespace Pellmark
