#include "engine/core/MainThread.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"

namespace engine {
namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queue;
}  // namespace

void MainThread::Post(std::function<void()> fn) {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(fn));
}

void MainThread::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(queueMutex);
        work.swap(queue);
    }
    for (auto& fn : work) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Exception(std::string("Exception in main-thread work: ") + e.what());
        } catch (...) {
            Log::Exception("Exception in main-thread work");
        }
    }
}

void MainThread::Clear() {
    std::lock_guard lock(queueMutex);
    queue.clear();
}

}  // namespace engine

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "MainThread",
                                                      [] { engine::MainThread::Clear(); });
}  // namespace
