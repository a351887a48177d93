#pragma once
// Progress of a background operation (scene load or unload) that completes on the main thread.
#include <functional>
#include <vector>

#include "engine/core/YieldInstruction.h"

namespace engine {

class AsyncOperation : public YieldInstruction {
public:
    bool IsDone() const { return done; }
    /// 0..0.9 while loading; stays at 0.9 until activation is allowed; 1 when done.
    float Progress() const { return progress; }
    /// When false, a loaded scene waits at 0.9 without activating.
    bool allowSceneActivation = true;
    /// Called on the main thread when the operation completes (at once if it already has).
    void OnCompleted(std::function<void(AsyncOperation&)> fn);
    bool KeepWaiting() const override { return !done; }

    void SetProgress(float p) { progress = p; }
    void Complete();

private:
    bool done = false;
    float progress = 0.0f;
    std::vector<std::function<void(AsyncOperation&)>> completed;
};

}  // namespace engine
