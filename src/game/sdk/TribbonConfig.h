#pragma once
// The SDK's static configuration, and the SDK's start-up entry point for the app.
#include <string>

class TribbonConfig {
public:
    static constexpr const char* AD_INTERSTITIAL_LEVEL_COMPLETED_CONTINUE = "ad_interstitial_level_completed_continue";
    static constexpr const char* AD_INTERSTITIAL_GAME_OVER_CONTINUE = "ad_interstitial_game_over_continue";

    /// The game's identifier at the publisher's services.
    static inline const std::string gameId = "299";
    /// The game's display name for the social SDK.
    static inline const std::string fbName = "Skystilt";

    /// Per-build identifiers from the SDK settings (sdk-settings.json / SKYSTILT_* variables); "" when unset.
    /// Held as configuration only: start-up takes the identifiers it uses from the remote document.
    static const std::string& fbId();
    static const std::string& gaKey();
    static const std::string& gaSecret();

    /// The engine start-up hook: call once after the Engine exists and before the first scene is loaded.
    /// Starts the SDK (Tribbon::Init).
    static void init();
};
