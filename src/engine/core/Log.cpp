#include "engine/core/Log.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::recursive_mutex mutex;
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
    std::array<std::atomic<std::size_t>, 4> counts{};
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* Log::LevelName(Level level) {
    switch (level) {
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
        case Level::Exception:
            return "exception";
    }
    return "?";
}

void Log::Write(Level level, std::string_view message) {
    LogState& s = State();
    s.counts[static_cast<int>(level)]++;
    std::lock_guard lock(s.mutex);
    if (s.stderrEnabled) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    }
    // A sink may add or remove sinks; iterate a copy.
    std::vector<SinkEntry> sinks = s.sinks;
    for (auto& e : sinks) e.sink(level, message);
}

void Log::Info(std::string_view message) { Write(Level::Info, message); }
void Log::Warning(std::string_view message) { Write(Level::Warning, message); }
void Log::Error(std::string_view message) { Write(Level::Error, message); }
void Log::Exception(std::string_view message) { Write(Level::Exception, message); }

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().stderrEnabled = enabled;
}

std::size_t Log::Count(Level level) { return State().counts[static_cast<int>(level)]; }

void Log::ResetCounts() {
    for (auto& c : State().counts) c = 0;
}

}  // namespace engine
