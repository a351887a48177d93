#pragma once
// Reports exception log messages to analytics as "velmora_exception" events, at most one per 5 s.
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

class TribbonDebug {
public:
    /// The report sent as the event's context, as JSON.
    struct TribbonVelmoraException {
        /// Name of the active scene.
        std::string scene;
        /// The log message.
        std::string exception;
        std::string stackTrace;

        static void Reflect(engine::Reflector<TribbonVelmoraException>& r) {
            r.Field("scene", &TribbonVelmoraException::scene);
            r.Field("exception", &TribbonVelmoraException::exception);
            r.Field("stackTrace", &TribbonVelmoraException::stackTrace);
        }
    };

    /// Minimum unscaled seconds between two reports; the ones in between are dropped.
    static constexpr double MIN_REPORT_INTERVAL_SECONDS = 5.0;

    /// Unscaled seconds of the last report (0 at start).
    static inline float _lastEventTimestamp = 0.0f;

    /// Receives every log message while the SDK component is enabled; only exceptions are reported.
    static void LogCallback(const std::string& condition, const std::string& stackTrace, engine::Log::Level type);

    /// Subscribes LogCallback to the engine log (once) / removes it.
    static void Register();
    static void Unregister();

    /// Forgets the last report (start of a test).
    static void Reset();
};
