#include "engine/render/FramePacer.h"

#include <thread>

#include "engine/core/Application.h"

namespace engine {

FramePacer::FramePacer() { Reset(); }

void FramePacer::Reset() {
    previous = Clock::now();
    deadline = previous;
}

float FramePacer::WaitForNextFrame() {
    const int fps = Application::targetFrameRate;
    if (fps > 0) {
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        deadline += period;
        auto now = Clock::now();
        if (now > deadline + period) deadline = now;  // too late to catch up: start again from now
        // Never spins: a long sleep may overshoot by a timer tick, so it stops short of the deadline and a
        // second, short sleep (precise to tens of microseconds) covers the rest.
        if (deadline - now > SLEEP_MARGIN) std::this_thread::sleep_until(deadline - SLEEP_MARGIN);
        if (Clock::now() < deadline) std::this_thread::sleep_until(deadline);
    }
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - previous).count();
    previous = now;
    if (fps <= 0) deadline = now;
    return dt;
}

}  // namespace engine
