/*
 * Turns exception messages from the engine log into analytics events. Register notes the calling
 * thread as the main thread and adds the sink; the sink captures the stack and calls LogCallback,
 * directly on that thread or through a posted task from another one. LogCallback checks the rate
 * limit, builds a JSON record and sends it through Tribbon. The report flags have no lock, so they
 * may be touched on the main thread only.
 */
#include "game/sdk/TribbonDebug.h"

#include <execinfo.h>

#include <cstdlib>
#include <exception>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/sdk/Tribbon.h"

namespace {

constexpr int MAX_STACK_FRAMES = 32;
// The sink lambda and Log::Write sit on top of every captured stack.
constexpr int SKIPPED_STACK_FRAMES = 2;

struct DebugState {
    int sinkId = 0;
    std::thread::id mainThread;
    bool hasReported = false;
    bool reporting = false;
};

DebugState& State() {
    static DebugState state;
    return state;
}

std::string CaptureStackTrace() {
    void* frames[MAX_STACK_FRAMES];
    int count = ::backtrace(frames, MAX_STACK_FRAMES);
    char** symbols = ::backtrace_symbols(frames, count);
    if (symbols == nullptr) return {};
    std::string trace;
    for (int i = SKIPPED_STACK_FRAMES; i < count; ++i) {
        trace += symbols[i];
        trace += '\n';
    }
    // backtrace_symbols returns one allocated block that also holds the strings, so a single free
    // releases it all.
    std::free(symbols);
    return trace;
}

// hasReported lets the first report through even while the clock is still below the interval.
// After a report at 12 s, one at exactly 17 s is dropped, because the comparison is strict.
bool IsDue() {
    const DebugState& s = State();
    return !s.hasReported ||
           engine::Time::unscaledTime - TribbonDebug::_lastEventTimestamp > TribbonDebug::MIN_REPORT_INTERVAL_SECONDS;
}

void OnLog(engine::Log::Level level, std::string_view message) {
    if (level != engine::Log::Level::Exception) return;
    DebugState& s = State();
    if (std::this_thread::get_id() != s.mainThread) {
        // Reports touch the SDK's state, which belongs to the main thread.
        std::string text(message);
        // Captured before posting, since the task later runs on the main thread's stack.
        std::string trace = CaptureStackTrace();
        engine::MainThread::Post([text = std::move(text), trace = std::move(trace)] {
            // The sink may have been removed while the task was waiting; the report is then
            // dropped.
            if (State().sinkId != 0) TribbonDebug::LogCallback(text, trace, engine::Log::Level::Exception);
        });
        return;
    }
    // Checked before the capture, so that dropped messages do not pay for a stack trace.
    if (s.reporting || !IsDue()) return;
    TribbonDebug::LogCallback(std::string(message), CaptureStackTrace(), level);
}

}  // namespace

void TribbonDebug::LogCallback(const std::string& condition, const std::string& stackTrace, engine::Log::Level type) {
    if (type != engine::Log::Level::Exception) return;
    DebugState& s = State();
    if (s.reporting || !IsDue()) return;
    // Set before sending: an exception logged during the send comes back through the sink and
    // would otherwise recurse. A failed report uses up the interval as well.
    s.reporting = true;
    s.hasReported = true;
    _lastEventTimestamp = static_cast<float>(engine::Time::unscaledTime);
    try {
        TribbonVelmoraException report;
        engine::Engine* engine = engine::Engine::Current();
        engine::Scene* scene = engine != nullptr ? engine->Scenes().GetActiveScene() : nullptr;
        if (scene != nullptr) report.scene = scene->GetName();
        report.exception = condition;
        report.stackTrace = stackTrace;
        // The replace handler substitutes invalid UTF-8 in the message, where the default handler
        // would throw and lose the report.
        const std::string json =
            engine::RecordJson::Write(report).dump(-1, ' ', false, engine::Json::error_handler_t::replace);
        Tribbon::SendEvent("velmora_exception", json);
    } catch (const std::exception& e) {
        engine::Log::Error("Exception report failed: {0}", e.what());
    } catch (...) {
        engine::Log::Error("Exception report failed");
    }
    s.reporting = false;
}

void TribbonDebug::Register() {
    DebugState& s = State();
    s.mainThread = std::this_thread::get_id();
    if (s.sinkId == 0) s.sinkId = engine::Log::AddSink(OnLog);
}

void TribbonDebug::Unregister() {
    DebugState& s = State();
    if (s.sinkId != 0) engine::Log::RemoveSink(s.sinkId);
    s.sinkId = 0;
}

void TribbonDebug::Reset() {
    DebugState& s = State();
    s.hasReported = false;
    s.reporting = false;
    _lastEventTimestamp = 0.0f;
}
