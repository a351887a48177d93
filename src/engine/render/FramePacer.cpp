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
        // Sleep most of the way, then yield: sleeps overshoot by up to a millisecond or so.
        const auto margin = std::chrono::microseconds(1500);
        if (deadline - now > margin) std::this_thread::sleep_for(deadline - now - margin);
        while (Clock::now() < deadline) std::this_thread::yield();
    }
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - previous).count();
    previous = now;
    if (fps <= 0) deadline = now;
    return dt;
}

}  // namespace engine
