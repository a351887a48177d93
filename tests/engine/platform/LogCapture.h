/*
 * Adds a sink to Log when constructed and removes it when destroyed, storing a copy of each line
 * with its level in between. Lines may come from several threads, so the sink and the queries
 * share one mutex.
 */
#pragma once
// Test helper: collects every log line written while it lives.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine::test {

class LogCapture {
public:
    struct Line {
        Log::Level level;
        std::string text;
    };

    LogCapture() {
        sinkId = Log::AddSink([this](Log::Level level, std::string_view text) {
            std::lock_guard lock(mutex);
            // The text arrives as a view, so it needs a string of its own to outlive the call.
            lines.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() { Log::RemoveSink(sinkId); }
    // The sink points to this object, and a copy would remove the same sink a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns a copy, so the caller can walk through it while new lines keep arriving.
    std::vector<Line> Lines() const {
        std::lock_guard lock(mutex);
        return lines;
    }
    /// All captured text joined by newlines.
    std::string Text() const {
        std::lock_guard lock(mutex);
        std::string all;
        for (const auto& l : lines) all += l.text + "\n";
        return all;
    }
    /// True when a line of that level contains needle.
    bool Has(Log::Level level, std::string_view needle) const {
        std::lock_guard lock(mutex);
        for (const auto& l : lines) {
            if (l.level == level && l.text.find(needle) != std::string::npos) return true;
        }
        return false;
    }
    std::size_t Count(Log::Level level) const {
        std::lock_guard lock(mutex);
        std::size_t n = 0;
        for (const auto& l : lines) n += l.level == level;
        return n;
    }

private:
    mutable std::mutex mutex;
    std::vector<Line> lines;
    int sinkId = 0;
};

}  // namespace engine::test
