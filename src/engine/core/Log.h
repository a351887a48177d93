#pragma once
// Process-wide log with pluggable sinks. Messages are plain text; callers format with fmt
// ("{0}" positional style). Sinks are called synchronously on the logging thread.
#include <fmt/format.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    enum class Level : int { Info = 0, Warning = 1, Error = 2, Exception = 3 };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);
    static void Write(Level level, std::string_view message);

    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Info(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Warning(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Error(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }

    /// Adds a sink and returns its id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Whether the built-in standard-error sink prints (tests switch it off).
    static void SetStderrEnabled(bool enabled);

    static std::size_t Count(Level level);
    static void ResetCounts();
    static const char* LevelName(Level level);
};

}  // namespace engine
