#pragma once
// The calls the game makes on the publisher's native class "com.Tribbon.TribbonJava" (on the desktop its
// stand-in, engine::PublisherNativeSdk, which writes events to analytics.jsonl).
#include <string>

class TribbonPlatformManager {
public:
    /// Native "Init".
    static void Init(const std::string& appToken, const std::string& gameId);
    /// Native "SendEvent" with the ten values in this order.
    static void SendEvent(const std::string& eventName, int level, int stage, const std::string& context,
                          const std::string& appVersion, const std::string& device, const std::string& deviceId,
                          const std::string& deviceIDFA, const std::string& deviceOS, const std::string& fps);
    /// Native "initializeFB".
    static void initializeFB();
    /// Native "initializeGameAnalytics".
    static void initializeGameAnalytics(const std::string& gaKey, const std::string& gaSecret,
                                        const std::string& versionNumber);
};
