#pragma once
// One event a listener answers and its authored responses. Only the response that matches the
// event's kind is used.
#include <string>
#include <type_traits>

#include "engine/core/CallbackList.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace GameEvents {

class GameEventBase;

class EventResponsePair {
public:
    /// Plain response, when the event is set.
    void Invoke() const;
    /// The response of the event's kind, when the value is of that kind. Calls authored without
    /// an argument of their own receive the raised value.
    template <class A>
    void Invoke(const A& arg0) const;
    /// No response takes two to four values.
    template <class A0, class A1, class... Rest>
    void Invoke(const A0&, const A1&, const Rest&...) const {}

    engine::Ref<GameEventBase> event;
    engine::CallbackList response;
    engine::CallbackList responseSceneObject;
    engine::CallbackList responseTransform;
    engine::CallbackList responseInt;
    engine::CallbackList responseFloat;
    engine::CallbackList responseString;

    static void Reflect(engine::Reflector<EventResponsePair>& r);

private:
    void InvokeObject(engine::Object* value) const;
    void InvokeInt(int value) const;
    void InvokeFloat(float value) const;
    void InvokeString(const std::string& value) const;
    static void InvokeWith(const engine::CallbackList& list, const engine::CallArg& value);
};

template <class A>
void EventResponsePair::Invoke(const A& arg0) const {
    if constexpr (std::is_pointer_v<A> &&
                  std::is_base_of_v<engine::Object, std::remove_cv_t<std::remove_pointer_t<A>>>) {
        InvokeObject(arg0);
    } else if constexpr (std::is_same_v<A, int>) {
        InvokeInt(arg0);
    } else if constexpr (std::is_same_v<A, float>) {
        InvokeFloat(arg0);
    } else if constexpr (std::is_convertible_v<const A&, std::string>) {
        InvokeString(std::string(arg0));
    }
}

}  // namespace GameEvents
