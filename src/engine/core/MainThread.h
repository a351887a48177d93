#pragma once
// A thread-safe queue of work to run on the main thread. The frame loop drains it once per
// frame, in the phase where asynchronous work delivers its callbacks.
#include <functional>

namespace engine {

class MainThread {
public:
    /// Queues fn to run on the main thread during the next drain. Safe from any thread.
    static void Post(std::function<void()> fn);
    /// Runs everything queued so far (work posted while draining runs at the next drain).
    static void Drain();
    /// Drops queued work without running it (engine shutdown, test isolation).
    static void Clear();
};

}  // namespace engine
