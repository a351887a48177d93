#include "engine/assets/LoadHandle.h"

namespace engine {

void LoadHandle::Completed(std::function<void(LoadHandle&)> fn) {
    if (!fn) return;
    callbacks.push_back(std::move(fn));
    // Already done: callbacks registered earlier run first, so the order of registration holds.
    if (IsDone()) FireCallbacks();
}

void LoadHandle::Release() {
    if (releaser) {
        auto fn = std::move(releaser);
        releaser = nullptr;
        fn();
    }
}

void LoadHandle::Finish(Object* object, std::string problem) {
    if (IsDone()) return;
    result = object;
    error = std::move(problem);
    status = object && error.empty() ? Status::Succeeded : Status::Failed;
    if (status == Status::Failed && error.empty()) error = "no object was made";
}

void LoadHandle::FireCallbacks() {
    // A callback may register more callbacks; they run in this same pass.
    while (!callbacks.empty()) {
        auto batch = std::move(callbacks);
        callbacks.clear();
        for (auto& fn : batch) fn(*this);
    }
}

}  // namespace engine
