#include "engine/core/Assert.h"

#include <cstdlib>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

Assert::Handler& CurrentHandler() {
    static Assert::Handler handler;
    return handler;
}

}  // namespace

Assert::Handler Assert::SetHandler(Handler handler) { return std::exchange(CurrentHandler(), std::move(handler)); }

bool Assert::Fail(const char* condition, const char* file, int line, std::string message) {
    const Failure failure{condition, file, line, std::move(message)};
    if (const Handler& handler = CurrentHandler())
        handler(failure);
    else
        LogAndStopInDebug(failure);
    return false;
}

void Assert::LogAndStopInDebug(const Failure& failure) {
    Log::Exception(fmt::format("Assertion failed: {0} ({1}) at {2}:{3}", failure.message, failure.condition,
                               failure.file, failure.line));
#ifndef NDEBUG
    std::abort();
#endif
}

}  // namespace engine
