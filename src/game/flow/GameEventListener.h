#pragma once
// Answers game events with authored responses while it is enabled.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/flow/EventResponsePair.h"

namespace GameEvents {

class GameEventBase;

class GameEventListener : public engine::Component {
    SKYSTILT_OBJECT(GameEventListener)
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Runs every pair answering `raised`, in array order.
    template <class... Args>
    void OnEventRaised(GameEventBase* raised, const Args&... args);

    /// A copy of the pairs.
    std::vector<EventResponsePair> EventReponsePairs() const { return eventResponsePairs; }

    std::vector<EventResponsePair> eventResponsePairs;

    static void Reflect(engine::Reflector<GameEventListener>& r);

private:
    void RegisterWithEvents();
};

template <class... Args>
void GameEventListener::OnEventRaised(GameEventBase* raised, const Args&... args) {
    engine::Ref<GameEventListener> self(this);
    // By index: a response may change the pairs or destroy this listener.
    for (std::size_t i = 0; i < eventResponsePairs.size(); ++i) {
        if (eventResponsePairs[i].event.Get() != raised || raised == nullptr) continue;
        eventResponsePairs[i].Invoke(args...);
        if (!self) return;
    }
}

}  // namespace GameEvents
