/*
 * Registers the component type and a Game-layer static reset that empties the shared callback
 * lists.
 */
#include "game/flow/EventManager.h"

#include "engine/core/StaticResets.h"

namespace GameEvents {

void EventManager::Reflect(engine::Reflector<EventManager>& r) { r.Base<engine::Component>(); }

SKYSTILT_REGISTER_TYPE(EventManager)

}  // namespace GameEvents

namespace {
// Static lists do not end with a component, so a list added to EventManager needs its own line
// here.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "EventManager", [] {
    GameEvents::EventManager::refreshGemCountEvent.RemoveAllListeners();
    GameEvents::EventManager::refreshKeyCountEvent.RemoveAllListeners();
    GameEvents::EventManager::maxKeysCollectedEvent.RemoveAllListeners();
});
}  // namespace
