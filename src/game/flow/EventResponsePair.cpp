/*
 * Passes a raised event on to the authored calls that fit it. The Invoke template picks a typed
 * helper from the argument's C++ type, the helper compares that with the event's declared kind,
 * and InvokeWith runs the matching list. A mismatch or an unset event calls nothing and reports
 * nothing.
 */
#include "game/flow/EventResponsePair.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/flow/GameEventBase.h"

namespace GameEvents {

void EventResponsePair::Invoke() const {
    if (event) response.Invoke();
}

void EventResponsePair::InvokeObject(engine::Object* value) const {
    const GameEventBase* e = event.Get();
    if (e == nullptr) return;
    GameEventBase::ResponseType type = e->VelmoraEventType();
    // The cast also rejects null, so an event raised with a null object runs no response.
    if (type == GameEventBase::ResponseType::SceneObject && dynamic_cast<engine::GameObject*>(value) != nullptr) {
        InvokeWith(responseSceneObject, value);
    } else if (type == GameEventBase::ResponseType::Transform && dynamic_cast<engine::Transform*>(value) != nullptr) {
        InvokeWith(responseTransform, value);
    }
}

void EventResponsePair::InvokeInt(int value) const {
    const GameEventBase* e = event.Get();
    if (e != nullptr && e->VelmoraEventType() == GameEventBase::ResponseType::Int) InvokeWith(responseInt, value);
}

// The template matches types exactly, so an int raised on a Float event goes to InvokeInt and is
// dropped there, not converted.
void EventResponsePair::InvokeFloat(float value) const {
    const GameEventBase* e = event.Get();
    if (e != nullptr && e->VelmoraEventType() == GameEventBase::ResponseType::Float) InvokeWith(responseFloat, value);
}

void EventResponsePair::InvokeString(const std::string& value) const {
    const GameEventBase* e = event.Get();
    if (e != nullptr && e->VelmoraEventType() == GameEventBase::ResponseType::String) {
        InvokeWith(responseString, value);
    }
}

void EventResponsePair::InvokeWith(const engine::CallbackList& list, const engine::CallArg& value) {
    // A copy: a call may change the list or destroy its owner.
    const std::vector<engine::CallbackList::Entry> calls = list.Entries();
    for (const engine::CallbackList::Entry& call : calls) {
        if (call.method.empty()) continue;
        // Looked up just before each call, because an earlier call in this loop may have left the
        // reference empty.
        engine::Object* target = call.target.Get();
        if (target == nullptr) continue;
        // An authored argument wins over the raised value: raising 5 passes 5 to a call without an
        // argument, but a call authored with 3 still gets 3.
        engine::CallbackList::InvokeMethod(
            target, call.method, call.argument == engine::MethodInfo::ArgType::None ? value : call.Argument());
    }
}

void EventResponsePair::Reflect(engine::Reflector<EventResponsePair>& r) {
    r.Field("event", &EventResponsePair::event);
    r.Field("response", &EventResponsePair::response);
    r.Field("responseSceneObject", &EventResponsePair::responseSceneObject);
    r.Field("responseTransform", &EventResponsePair::responseTransform);
    r.Field("responseInt", &EventResponsePair::responseInt);
    r.Field("responseFloat", &EventResponsePair::responseFloat);
    r.Field("responseString", &EventResponsePair::responseString);
}

}  // namespace GameEvents
