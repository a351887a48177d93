#pragma once
// Checks for programmer errors: a caller that broke a function's contract. Content and input errors are
// logged, not asserted. A failed check goes to the current handler; the default one logs the failure as an
// exception line and, in builds without NDEBUG, stops the process so the fault is seen where it happened.
// Release builds log and recover: the check is an expression whose value says whether the condition held,
// so the caller can take its safe path.
//
//     if (!SKYSTILT_ASSERT(index < size, "index {0} past {1}", index, size)) return;
#include <fmt/format.h>

#include <functional>
#include <string>

namespace engine {

class Assert {
public:
    struct Failure {
        const char* condition;
        const char* file;
        int line;
        std::string message;
    };
    using Handler = std::function<void(const Failure&)>;

    /// Replaces the handler (tests record failures instead of stopping); returns the previous one. An empty
    /// handler restores the default.
    static Handler SetHandler(Handler handler);
    /// Hands the failure to the handler and returns false.
    static bool Fail(const char* condition, const char* file, int line, std::string message);
    /// The default handler.
    static void LogAndStopInDebug(const Failure& failure);
};

/// Replaces the assert handler for a scope and restores the previous one after it.
class ScopedAssertHandler {
public:
    explicit ScopedAssertHandler(Assert::Handler handler) : previous(Assert::SetHandler(std::move(handler))) {}
    ~ScopedAssertHandler() { Assert::SetHandler(std::move(previous)); }
    ScopedAssertHandler(const ScopedAssertHandler&) = delete;
    ScopedAssertHandler& operator=(const ScopedAssertHandler&) = delete;

private:
    Assert::Handler previous;
};

}  // namespace engine

#define SKYSTILT_ASSERT(condition, ...) \
    (static_cast<bool>(condition)       \
         ? true                         \
         : ::engine::Assert::Fail(#condition, __FILE__, __LINE__, ::fmt::format(__VA_ARGS__)))
