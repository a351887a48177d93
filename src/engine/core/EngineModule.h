#pragma once
// A subsystem plugged into the frame loop (input, physics, audio, rendering). The engine calls
// each hook of every module in registration order, in the phase the hook names.
namespace engine {

class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// Phase 2: read this frame's input.
    virtual void PollInput() {}
    /// Phase 3, after every component's FixedUpdate: step the simulation and send contacts.
    virtual void FixedStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
    /// Phase 6: deliver completed background work.
    virtual void AsyncPhase() {}
    /// Phase 8: draw cameras, then the UI.
    virtual void Render() {}
    /// Phase 9, after end-of-frame sequences and before deferred destroys are freed.
    virtual void EndFrame() {}
    /// Called before scenes are torn down at shutdown.
    virtual void Shutdown() {}
};

}  // namespace engine
