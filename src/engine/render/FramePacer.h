#pragma once
// Paces the windowed loop to Application::targetFrameRate (vsync is not relied on): sleeps until the
// next frame is due, then reports the real time since the previous frame.
#include <chrono>

namespace engine {

class FramePacer {
public:
    FramePacer();

    /// Waits for the next frame slot (no wait when the target is 0 or less) and returns the real
    /// seconds since the previous call. A frame that ran late starts the schedule afresh.
    float WaitForNextFrame();
    /// Forgets the schedule (after a pause), so the next frame does not try to catch up.
    void Reset();

    /// How far before the deadline the first sleep ends.
    static constexpr std::chrono::microseconds SLEEP_MARGIN{1000};

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point previous;
    Clock::time_point deadline;
};

}  // namespace engine
