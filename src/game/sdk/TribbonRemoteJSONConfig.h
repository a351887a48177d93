#pragma once
// The remote configuration document as served by the publisher's configuration server.
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "game/sdk/LocalizationData.h"
#include "game/sdk/RemoteGameConfig.h"
#include "game/sdk/TribbonAdsConfig.h"
#include "game/sdk/TribbonAdsInternals.h"
#include "game/sdk/TribbonGameInternals.h"
#include "game/sdk/TribbonGameSettings.h"

class TribbonRemoteJSONConfig {
public:
    RemoteGameConfig game_config;
    TribbonGameSettings game_settings;
    TribbonGameInternals internals;
    TribbonAdsConfig ad_config;
    TribbonAdsInternals ad_internals;
    std::vector<LocalizationData> localization;
    /// Version of the document; when not empty it becomes the version the SDK reports.
    std::string version;

    static void Reflect(engine::Reflector<TribbonRemoteJSONConfig>& r) {
        r.Field("game_config", &TribbonRemoteJSONConfig::game_config);
        r.Field("game_settings", &TribbonRemoteJSONConfig::game_settings);
        r.Field("internals", &TribbonRemoteJSONConfig::internals);
        r.Field("ad_config", &TribbonRemoteJSONConfig::ad_config);
        r.Field("ad_internals", &TribbonRemoteJSONConfig::ad_internals);
        r.Field("localization", &TribbonRemoteJSONConfig::localization);
        r.Field("version", &TribbonRemoteJSONConfig::version);
    }
};
