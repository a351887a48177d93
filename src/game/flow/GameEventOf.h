#pragma once
// A game event raised with zero to four typed values. The one-value kinds for int, float, text,
// scene object and transform drive the matching typed response of a listener; other kinds reach
// listeners but no response takes their values.
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/flow/GameEventBase.h"
#include "game/flow/GameEventListener.h"

namespace GameEvents {

template <class T>
struct GameEventArg {
    using type = T;
};
template <>
struct GameEventArg<std::string> {
    using type = const std::string&;
};

template <class... Args>
class GameEventOf : public GameEventBase {
    static_assert(sizeof...(Args) <= 4, "a game event takes at most four values");

public:
    GameEventOf() { SetVelmoraEventType(ResponseTypeOfArgs()); }

    void Raise(typename GameEventArg<Args>::type... args) {
        RaiseToListeners([&](GameEventListener& listener) { listener.OnEventRaised(this, args...); });
    }

    ResponseType VelmoraEventType() const override { return velmoraEventType; }
    void SetVelmoraEventType(ResponseType type) override { velmoraEventType = type; }

private:
    template <class A>
    static constexpr ResponseType ResponseTypeOf() {
        if constexpr (std::is_same_v<A, engine::GameObject*>)
            return ResponseType::SceneObject;
        else if constexpr (std::is_same_v<A, engine::Transform*>)
            return ResponseType::Transform;
        else if constexpr (std::is_same_v<A, int>)
            return ResponseType::Int;
        else if constexpr (std::is_same_v<A, float>)
            return ResponseType::Float;
        else if constexpr (std::is_same_v<A, std::string>)
            return ResponseType::String;
        else
            return ResponseType::None;
    }
    static constexpr ResponseType ResponseTypeOfArgs() {
        if constexpr (sizeof...(Args) == 0)
            return ResponseType::Plain;
        else if constexpr (sizeof...(Args) == 1)
            return ResponseTypeOf<Args...>();
        else
            return ResponseType::None;
    }

    ResponseType velmoraEventType = ResponseType::None;
};

}  // namespace GameEvents
