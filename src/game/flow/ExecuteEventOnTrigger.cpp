/*
 * Fires its event at most once, when a pawn's collider enters the trigger or when ExecuteEvent is
 * called directly; both routes share the eventExecuted flag.
 */
#include "game/flow/ExecuteEventOnTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace GameEvents {

void ExecuteEventOnTrigger::OnTriggerEnter(engine::Collider& other) {
    // A belongsToPawn function, when set, replaces the layer test entirely.
    bool pawn = belongsToPawn ? belongsToPawn(other) : other.GetGameObject().GetLayer() == PAWN_LAYER;
    if (pawn) ExecuteEvent();
}

void ExecuteEventOnTrigger::ExecuteEvent() {
    if (eventExecuted) return;
    eventExecuted = true;  // before the calls, so a call that re-enters does not repeat them
    eventToExecute.Invoke();
}

void ExecuteEventOnTrigger::Reflect(engine::Reflector<ExecuteEventOnTrigger>& r) {
    r.Base<engine::Component>();
    r.Field("eventToExecute", &ExecuteEventOnTrigger::eventToExecute);
    // Registered as a field, so an instance loaded with it true does not fire.
    r.Field("eventExecuted", &ExecuteEventOnTrigger::eventExecuted);
    r.Method("ExecuteEvent", &ExecuteEventOnTrigger::ExecuteEvent);
}

SKYSTILT_REGISTER_TYPE(ExecuteEventOnTrigger)

}  // namespace GameEvents
