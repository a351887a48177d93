/*
 * Signs the listener up with the event of each pair and takes it off again when disabled.
 */
#include "game/flow/GameEventListener.h"

#include "game/flow/GameEventBase.h"

namespace GameEvents {

void GameEventListener::Awake() {
    // OnEnable may register as well; RegisterListener skips a listener it already holds.
    if (IsEnabled()) RegisterWithEvents();
}

void GameEventListener::OnEnable() { RegisterWithEvents(); }

void GameEventListener::OnDisable() {
    for (const EventResponsePair& pair : eventResponsePairs) {
        if (GameEventBase* e = pair.event.Get()) e->UnregisterListener(this);
    }
}

void GameEventListener::RegisterWithEvents() {
    // Two pairs sharing an event give one registration, and OnEventRaised then runs both.
    for (const EventResponsePair& pair : eventResponsePairs) {
        if (GameEventBase* e = pair.event.Get()) e->RegisterListener(this);
    }
}

void GameEventListener::Reflect(engine::Reflector<GameEventListener>& r) {
    r.Base<engine::Component>();
    r.Field("eventResponsePairs", &GameEventListener::eventResponsePairs);
}

SKYSTILT_REGISTER_TYPE(GameEventListener)

}  // namespace GameEvents
