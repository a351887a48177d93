#pragma once
// A source of input events, polled once a frame by the input module.
namespace engine {

class InputBackend {
public:
    virtual ~InputBackend() = default;
    /// Feeds this frame's events into Input.
    virtual void Poll() = 0;
};

}  // namespace engine
