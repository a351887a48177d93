#pragma once
// Per-build publisher settings: "sdk-settings.json" in the data folder, each member overridden by its
// SKYSTILT_* environment variable. Values are never logged; only which ones are set.
#include <string>

namespace engine {

class SdkSettings {
public:
    static constexpr const char* FILE_NAME = "sdk-settings.json";

    /// Empty string = not set.
    struct Values {
        std::string configServer;  // SKYSTILT_CONFIG_SERVER; https://, or http:// to a loopback host only
        std::string appToken;      // SKYSTILT_APP_TOKEN
        std::string fbId;          // SKYSTILT_FB_ID
        std::string gaKey;         // SKYSTILT_GA_KEY
        std::string gaSecret;      // SKYSTILT_GA_SECRET
    };

    /// The settings in force; loaded on first use and again after the data folder changes.
    static const Values& Get();
    static const std::string& ConfigServer() { return Get().configServer; }
    static const std::string& AppToken() { return Get().appToken; }
    static const std::string& FbId() { return Get().fbId; }
    static const std::string& GaKey() { return Get().gaKey; }
    static const std::string& GaSecret() { return Get().gaSecret; }

    /// Re-reads the file and the environment. A broken file is logged and ignored; an unusable configServer
    /// is logged (without its value) and treated as unset.
    static void Load();
    /// Test hook: replaces the settings in force (configServer is validated the same way).
    static void Set(Values values);
};

}  // namespace engine
