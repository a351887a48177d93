#pragma once
// Frame clock, written by the Engine at the start of each frame and of each fixed step.
// Game time is scaled by timeScale (0 while paused); unscaled/real values are not.
#include <cstdint>

namespace engine {

class Time {
public:
    /// Game seconds of this frame (within FixedUpdate: fixedDeltaTime).
    static inline float deltaTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    /// Game seconds since start (within FixedUpdate: the fixed clock).
    static inline double time = 0.0;
    static inline double unscaledTime = 0.0;
    /// Real seconds since the engine started (headless: simulated real time).
    static inline double realtimeSinceStartup = 0.0;
    static inline double fixedTime = 0.0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline float timeScale = 1.0f;
    static inline int64_t frameCount = 0;
    /// Fixed steps run since start.
    static inline int64_t fixedStepCount = 0;
    static inline bool inFixedTimeStep = false;

    static void Reset();
};

}  // namespace engine
