/*
 * Keeps the list that RaiseToListeners walks: registering appends, unregistering only blanks the
 * entry.
 */
#include "game/flow/GameEventBase.h"

#include <algorithm>

namespace GameEvents {

void GameEventBase::RegisterListener(GameEventListener* listener) {
    // Null must stop here, since it would match a blanked entry.
    if (listener == nullptr) return;
    auto same = [listener](const engine::Ref<GameEventListener>& entry) { return entry.Get() == listener; };
    // A listener that left and returns gets a new last entry, so the next raise calls it first.
    if (std::none_of(eventListeners.begin(), eventListeners.end(), same)) eventListeners.emplace_back(listener);
}

void GameEventBase::UnregisterListener(GameEventListener* listener) {
    if (listener == nullptr) return;
    for (engine::Ref<GameEventListener>& entry : eventListeners) {
        if (entry.Get() == listener) entry.Reset();
    }
}

void GameEventBase::OnEnable() { eventListeners.clear(); }

void GameEventBase::Reflect(engine::Reflector<GameEventBase>& r) {
    r.Base<engine::DataAsset>();
    r.Field("logToConsole", &GameEventBase::logToConsole);
}

SKYSTILT_REGISTER_TYPE(GameEventBase)

}  // namespace GameEvents
