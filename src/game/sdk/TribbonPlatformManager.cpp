/*
 * Forwards the SDK's calls unchanged to engine::PublisherNativeSdk; it keeps no state, checks no
 * argument and reports no result to the caller.
 */
#include "game/sdk/TribbonPlatformManager.h"

#include "engine/platform/PublisherNativeSdk.h"

void TribbonPlatformManager::Init(const std::string& appToken, const std::string& gameId) {
    engine::PublisherNativeSdk::Init(appToken, gameId);
}

// The values are passed by position, and level and stage are both int while the seven values after
// them are all strings. Two swapped arguments would therefore still compile, so keep this order
// the same here, in the header and in the native call.
void TribbonPlatformManager::SendEvent(const std::string& eventName, int level, int stage, const std::string& context,
                                       const std::string& appVersion, const std::string& device,
                                       const std::string& deviceId, const std::string& deviceIDFA,
                                       const std::string& deviceOS, const std::string& fps) {
    engine::PublisherNativeSdk::SendEvent(eventName, level, stage, context, appVersion, device, deviceId, deviceIDFA,
                                          deviceOS, fps);
}

void TribbonPlatformManager::initializeFB() { engine::PublisherNativeSdk::InitializeFB(); }

void TribbonPlatformManager::initializeGameAnalytics(const std::string& gaKey, const std::string& gaSecret,
                                                     const std::string& versionNumber) {
    engine::PublisherNativeSdk::InitializeGameAnalytics(gaKey, gaSecret, versionNumber);
}
