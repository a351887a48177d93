#include "engine/core/Time.h"

namespace engine {

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0.0f;
    time = unscaledTime = realtimeSinceStartup = fixedTime = 0.0;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    timeScale = 1.0f;
    frameCount = 0;
    fixedStepCount = 0;
    inFixedTimeStep = false;
}

}  // namespace engine
