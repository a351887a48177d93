#pragma once
// Implemented by UI components that react to the pointer (buttons, sliders). The event system sends each
// call to the first handler on the hit object or its nearest ancestor that has one.
#include "engine/ui/PointerEvent.h"

namespace engine {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    /// Sent to the handler that received the press, wherever the pointer is released.
    virtual void OnPointerUp(const PointerEvent&) {}
    /// Sent when the press is released over the same handler that received it.
    virtual void OnPointerClick(const PointerEvent&) {}
    /// Sent each frame the pointer moves while pressed.
    virtual void OnDrag(const PointerEvent&) {}
};

}  // namespace engine
