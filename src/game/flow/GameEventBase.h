#pragma once
// A game event: a data asset that code raises and listener components answer with authored
// responses. Raising walks the registered listeners from the last to the first, so a listener
// may unregister (or be disabled) while the event is being raised.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"

namespace GameEvents {

class GameEventListener;

class GameEventBase : public engine::DataAsset {
    SKYSTILT_OBJECT(GameEventBase)
public:
    /// Which response of an EventResponsePair this kind of event drives.
    enum class ResponseType : int32_t {
        None = 0,
        Plain = 1,
        SceneObject = 2,
        Transform = 3,
        Int = 4,
        Float = 5,
        String = 6,
    };

    virtual ResponseType VelmoraEventType() const = 0;
    virtual void SetVelmoraEventType(ResponseType type) = 0;
    const std::string& Name() const { return GetName(); }

    /// Adds the listener unless it is already registered.
    void RegisterListener(GameEventListener* listener);
    /// Empties the listener's entry; the next raise drops it.
    void UnregisterListener(GameEventListener* listener);
    /// Starts the asset with no listeners (on load).
    void OnEnable();

    bool logToConsole = true;
    std::vector<engine::Ref<GameEventListener>> eventListeners;

    static void Reflect(engine::Reflector<GameEventBase>& r);

protected:
    /// Calls `call(listener)` for every registered listener, last registered first.
    template <class Call>
    void RaiseToListeners(Call&& call);

private:
    int raiseDepth = 0;
};

}  // namespace GameEvents

#include "game/flow/GameEventListener.h"

namespace GameEvents {

template <class Call>
void GameEventBase::RaiseToListeners(Call&& call) {
    engine::Ref<GameEventBase> self(this);
    // Entries are only emptied (never moved) while a raise runs, and new ones go to the end, so
    // walking down by index stays valid through any registration. Empty entries are dropped only
    // by the outermost raise, so a raise from inside a response cannot shift the outer walk.
    ++raiseDepth;
    for (std::size_t i = eventListeners.size(); i-- > 0;) {
        GameEventListener* listener = eventListeners[i].Get();
        if (listener == nullptr) {
            if (raiseDepth == 1) eventListeners.erase(eventListeners.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        call(*listener);
        if (!self) return;  // a response destroyed this event
    }
    --raiseDepth;
}

}  // namespace GameEvents
