#pragma once
// Desktop stand-in for the publisher's native class ("com.Tribbon.TribbonJava"). Events go to
// "analytics.jsonl" in the data folder, one JSON object per line. Secrets handed to it (the app token, the
// analytics secret, and those of SdkSettings) are never written: any occurrence is replaced by "[redacted]".
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PublisherNativeSdk {
public:
    static constexpr const char* NATIVE_CLASS = "com.Tribbon.TribbonJava";
    static constexpr const char* EVENTS_FILE_NAME = "analytics.jsonl";

    /// One delivered event: the ten arguments of the native "SendEvent", in order (as written to the file).
    struct Event {
        std::string eventName;
        int level = 0;
        int stage = 0;
        std::string context;
        std::string appVersion;
        std::string device;
        std::string deviceId;
        std::string deviceIDFA;
        std::string deviceOS;
        std::string fps;
        bool operator==(const Event&) const = default;
    };

    /// Native "Init"(appToken, gameId). Only whether a token was given is kept.
    static void Init(const std::string& appToken, const std::string& gameId);
    /// Native "SendEvent": appends the event to analytics.jsonl (flushed) and to the in-memory record.
    static void SendEvent(const std::string& eventName, int level, int stage, const std::string& context,
                          const std::string& appVersion, const std::string& device, const std::string& deviceId,
                          const std::string& deviceIDFA, const std::string& deviceOS, const std::string& fps);
    /// Native "initializeFB".
    static void InitializeFB();
    /// Native "initializeGameAnalytics"(gaKey, gaSecret, versionNumber).
    static void InitializeGameAnalytics(const std::string& gaKey, const std::string& gaSecret,
                                        const std::string& versionNumber);

    /// Native "determineAdvertisingInfo": starts the lookup; it ends at the next main-thread drain.
    static void DetermineAdvertisingInfo();
    /// Native static field "CheckIdfa": true while the lookup runs.
    static bool CheckIdfa();
    /// Native static field "IDFA": the identifier found (empty on desktop unless a test set one).
    static std::string Idfa();

    /// Test hooks: what the game sent, and the lookup's answer.
    static const std::vector<Event>& SentEvents();
    /// Calls other than SendEvent, by native method name with their non-secret arguments, in order.
    static const std::vector<std::string>& Calls();
    static bool InitCalledWithToken();
    static void SetAdvertisingIdForTesting(std::string idfa);
    /// Forgets events, calls, secrets and lookup state (the file is left alone).
    static void Reset();
};

}  // namespace engine
