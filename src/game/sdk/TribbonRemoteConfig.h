#pragma once
// The remote configuration: the stored or packaged copy first, then the server's current document, which is
// applied and stored as the new local copy. The routine always ends initialised, with the best document it had.
#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/seq/Sequence.h"
#include "game/sdk/TribbonAdsConfig.h"
#include "game/sdk/TribbonAdsInternals.h"
#include "game/sdk/TribbonGameInternals.h"
#include "game/sdk/TribbonGameSettings.h"
#include "game/sdk/TribbonRemoteJSONConfig.h"

class TribbonRemoteConfig {
public:
    static constexpr const char* CONFIG_PATH = "/mobile/configs/";
    static constexpr const char* FILE_PREFIX = "GameConfig_";
    /// Folder of the packaged copy inside the content folder.
    static constexpr const char* PACKAGED_FOLDER = "config";
    static constexpr double REQUEST_TIMEOUT_SECONDS = 5.0;
    /// Larger answers are refused (network error).
    static constexpr std::size_t MAX_DOCUMENT_BYTES = 2u << 20;
    static constexpr int REQUEST_ID_MIN = 100000000;
    static constexpr int REQUEST_ID_MAX = 900000000;  // exclusive

    static inline TribbonRemoteJSONConfig remoteJsonConfig;
    static inline TribbonGameSettings gameSettings;
    static inline TribbonGameInternals gameInternalSettings;
    static inline TribbonAdsConfig adsConfig;
    static inline TribbonAdsInternals adsInternalSettings;
    static inline std::string version;
    /// The fetch has ended, whatever its outcome.
    static inline bool initialized = false;

    /// Applies the local copy, fetches the server's document (5 s timeout), applies and stores a good answer,
    /// then sets initialized. Started on the SDK's component.
    static engine::Sequence RemoteConfigRoutine();
    /// Applies the stored copy "GameConfig_<gameId>_<version>" from the data folder, or else the packaged one.
    /// A stored copy that does not parse is moved aside (".bak") and the packaged one is used.
    static void LoadLocalGameConfig(const std::string& gameId, const std::string& version);
    /// Stores jsonString as the local copy for gameId and the app's version; false when it could not be written.
    static bool EmbedConfig(const std::string& jsonString, const std::string& gameId);
    /// Makes document the one in force (and its game_config Tribbon::remoteConfig).
    static void Apply(const TribbonRemoteJSONConfig& document);

    /// "GameConfig_" + gameId + "_" + version, or "" (logged) when either part is not a safe file-name part.
    static std::string LocalCopyName(const std::string& gameId, const std::string& version);

    /// Back to the defaults, not initialised.
    static void Reset();

private:
    static void HandleAnswer(const std::string& body);
    /// Reads and applies one local copy; false (logged with failurePrefix) when it cannot be used.
    static bool ApplyLocalCopy(const std::filesystem::path& path, const char* source, const std::string& failurePrefix);
};
