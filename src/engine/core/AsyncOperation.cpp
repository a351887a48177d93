#include "engine/core/AsyncOperation.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
    if (!fn) return;
    if (done)
        fn(*this);
    else
        completed.push_back(std::move(fn));
}

void AsyncOperation::Complete() {
    if (done) return;
    done = true;
    progress = 1.0f;
    auto callbacks = std::move(completed);
    completed.clear();
    for (auto& fn : callbacks) fn(*this);
}

}  // namespace engine
