#pragma once
// The app-wide counter notifications. The lists live for the process, so their subscribers stay
// across scene loads; subscribers add their handlers when enabled and remove them when disabled.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"

namespace GameEvents {

class EventManager : public engine::Component {
    SKYSTILT_OBJECT(EventManager)
public:
    /// Gems were collected in the run or banked.
    static inline engine::CallbackList refreshGemCountEvent;
    /// Keys were collected in the run or banked.
    static inline engine::CallbackList refreshKeyCountEvent;
    /// Saved plus collected keys went above 2.
    static inline engine::CallbackList maxKeysCollectedEvent;

    static void Reflect(engine::Reflector<EventManager>& r);
};

}  // namespace GameEvents
