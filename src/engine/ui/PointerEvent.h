#pragma once
// What the event system tells pointer handlers about the primary pointer.
#include "engine/core/Vector2.h"

namespace engine {

class GameObject;

struct PointerEvent {
    /// Screen pixels, origin at the lower left.
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    /// The object whose handler received the press, and the raycast hit now (either may be null).
    GameObject* pressed = nullptr;
    GameObject* current = nullptr;
    /// True once the pointer moved past the event system's drag threshold during this press.
    bool dragging = false;
};

}  // namespace engine
