/*
 * Stores the vector before raising the event, so a listener that reads the variable during the
 * event sees the new value. An unset event is skipped.
 */
#include "game/flow/Vector2Variable.h"

namespace Pellmark {

void Vector2Variable::SetValue(const engine::Vector2& value) {
    currentValue = value;
    if (GameEvents::GameEvent* e = eventToRaise.Get()) e->Raise();
}

void Vector2Variable::Reflect(engine::Reflector<Vector2Variable>& r) {
    r.Base<engine::DataAsset>();
    r.Field("eventToRaise", &Vector2Variable::eventToRaise);
    r.Field("currentValue", &Vector2Variable::currentValue);
}

SKYSTILT_REGISTER_TYPE(Vector2Variable)

}  // namespace Pellmark
