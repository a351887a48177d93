/*
 * Brings a configuration document into force, first from a file on the device and then from the
 * server, and shares its parts through static fields. RemoteConfigRoutine drives the process: it
 * loads a local copy, waits for the HTTP answer across frames and hands a 200 body to
 * HandleAnswer, which parses, applies and stores it. Both sources are parsed into a separate
 * document before Apply runs, so a rejected one leaves the current values alone. The local file
 * name is built from the game id and the app version, so loading and storing must use the same
 * pair.
 */
#include "game/sdk/TribbonRemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/SdkSettings.h"
#include "game/sdk/Tribbon.h"
#include "game/sdk/TribbonConfig.h"
#include "game/sdk/TribbonJsonReader.h"
#include "game/sdk/TribbonLocalization.h"

namespace {

// The limit holds for each part, so a local name has at most 11 + 64 + 1 + 64 = 140 characters
// before ".bak" or ".json" is added.
constexpr std::size_t MAX_NAME_PART_LENGTH = 64;

// The parts become a file name, so path separators and ".." must not get through. "1.2.0" passes;
// "1..2", "a/b" and an empty part do not.
bool IsSafeNamePart(const std::string& part) {
    if (part.empty() || part.size() > MAX_NAME_PART_LENGTH || part.find("..") != std::string::npos) return false;
    return std::all_of(part.begin(), part.end(), [](char c) {
        // The cast is needed because std::isalnum is undefined for negative values, which a plain
        // char can hold for non-ASCII bytes.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

// Cancels the request when the routine is stopped before the answer came, so its result is not delivered to
// nobody.
struct PendingRequest {
    engine::HttpClient::Handle handle;
    PendingRequest() = default;
    // A copy would share the request, and destroying the copy would cancel it while the routine
    // still waits.
    PendingRequest(const PendingRequest&) = delete;
    PendingRequest& operator=(const PendingRequest&) = delete;
    ~PendingRequest() {
        // A handle that was never assigned or has already finished is left alone.
        if (handle && !handle.IsDone()) handle.Cancel();
    }
};

}  // namespace

std::string TribbonRemoteConfig::LocalCopyName(const std::string& gameId, const std::string& version) {
    if (!IsSafeNamePart(gameId) || !IsSafeNamePart(version)) {
        engine::Log::Error("Remote config: the game id or version is not a plain name; no local copy is used");
        return {};
    }
    return FILE_PREFIX + gameId + "_" + version;
}

// Copies the parts into the separate static fields. The localization list is kept only inside
// remoteJsonConfig here; HandleAnswer passes it to TribbonLocalization itself.
void TribbonRemoteConfig::Apply(const TribbonRemoteJSONConfig& document) {
    remoteJsonConfig = document;
    Tribbon::remoteConfig = document.game_config;
    gameSettings = document.game_settings;
    gameInternalSettings = document.internals;
    adsConfig = document.ad_config;
    adsInternalSettings = document.ad_internals;
    version = document.version;
}

bool TribbonRemoteConfig::ApplyLocalCopy(const std::filesystem::path& path, const char* source,
                                         const std::string& failurePrefix) {
    std::string problem;
    std::optional<std::string> text = engine::FileIo::ReadBytes(path, MAX_DOCUMENT_BYTES, problem);
    if (!text) {
        engine::Log::Error(failurePrefix + (problem.empty() ? "cannot read " + path.string() : problem));
        return false;
    }
    // Parsing goes into a fresh document, so a failed read cannot leave half of a file in force.
    TribbonRemoteJSONConfig document;
    std::string error;
    if (!TribbonJsonReader::Read(*text, document, error)) {
        engine::Log::Error(failurePrefix + error);
        return false;
    }
    Apply(document);
    engine::Log::Info("Remote config: applied the {0} copy {1}", source, path.filename().string());
    return true;
}

void TribbonRemoteConfig::LoadLocalGameConfig(const std::string& gameId, const std::string& version) {
    const std::string name = LocalCopyName(gameId, version);
    if (name.empty()) return;
    // The stored file carries the bare name, while the packaged one below adds ".json".
    const auto stored = engine::DataFolder::File(name);
    if (engine::FileIo::Exists(stored)) {
        if (ApplyLocalCopy(stored, "stored", "LoadLocalGameConfig exception: ")) return;
        // A stored copy that cannot be used would hide the packaged one on every start: keep it aside.
        std::error_code ec;
        // The error_code overload reports a failure as false instead of throwing. Anything that is
        // not a regular file, such as a folder of that name, is not moved.
        if (std::filesystem::is_regular_file(stored, ec)) {
            auto aside = stored;
            // Appends to the whole name. Replacing the extension would turn "GameConfig_demo_1.2"
            // into "GameConfig_demo_1.bak" and lose part of the version.
            aside += ".bak";
            if (engine::FileIo::Move(stored, aside))
                engine::Log::Warning("Remote config: the stored copy was kept aside as {0}", aside.filename().string());
        }
    }
    const auto packaged = engine::DataFolder::ContentPath() / PACKAGED_FOLDER / (name + ".json");
    if (engine::FileIo::Exists(packaged)) {
        // The result is not needed: ApplyLocalCopy has logged a failure, and the values in force
        // stay as they were.
        ApplyLocalCopy(packaged, "packaged", "LoadLocalGameConfig Resources exception: ");
        return;
    }
    engine::Log::Info(
        "Remote config: no stored or packaged copy of {0} could be used; defaults stay until the server answers", name);
}

bool TribbonRemoteConfig::EmbedConfig(const std::string& jsonString, const std::string& gameId) {
    // Uses the app's version, not the document's own version field, because RemoteConfigRoutine
    // looks the file up by app version on the next start.
    const std::string name = LocalCopyName(gameId, engine::DeviceInfo::AppVersion());
    if (name.empty()) return false;
    if (!engine::FileIo::WriteAtomic(engine::DataFolder::File(name), jsonString)) {
        engine::Log::Error("Remote config: the new document could not be stored as {0}; it stays applied", name);
        return false;
    }
    return true;
}

// Nothing changes until the body has parsed. The raw text is stored last, so a rejected answer
// never replaces the local copy, and a failed write does not undo what was applied.
void TribbonRemoteConfig::HandleAnswer(const std::string& body) {
    TribbonRemoteJSONConfig document;
    std::string error;
    if (!TribbonJsonReader::Read(body, document, error)) {
        engine::Log::Warning(
            "Remote config: the server's document was rejected ({0}); keeping the configuration "
            "in force",
            error);
        return;
    }
    TribbonLocalization::Setup(document.localization);
    Apply(document);
    engine::Log::Info("Remote config: applied the server's document");
    EmbedConfig(body, TribbonConfig::gameId);
}

// Every branch runs on to the last line, so a missing server, a failed request or a rejected
// document still ends with initialized set. If the routine is stopped while waiting, that line is
// not reached and PendingRequest cancels the request.
engine::Sequence TribbonRemoteConfig::RemoteConfigRoutine() {
    const std::string appVersion = engine::DeviceInfo::AppVersion();
    LoadLocalGameConfig(TribbonConfig::gameId, appVersion);

    const std::string server = engine::SdkSettings::ConfigServer();
    if (server.empty()) {
        engine::Log::Warning("Error: no configuration server is set");
    } else {
        // The upper bound is exclusive, so ids run from 100000000 to 899999999 and have nine
        // digits.
        const int requestId = engine::Random::Shared().Range(REQUEST_ID_MIN, REQUEST_ID_MAX);
        const std::string url =
            engine::HttpClient::BuildUrl(server, CONFIG_PATH + TribbonConfig::gameId + "/" + appVersion,
                                         {{"request_id", std::to_string(requestId)},
                                          {"device_idfa", Tribbon::deviceIDFA},
                                          {"device_id", Tribbon::deviceId}});
        engine::HttpClient::Options options;
        options.headers = {{"Authorization", "Bearer " + Tribbon::appToken}};
        options.timeoutSeconds = REQUEST_TIMEOUT_SECONDS;
        options.connectTimeoutSeconds = REQUEST_TIMEOUT_SECONDS;
        // The same limit applies when ApplyLocalCopy reads the file, so an accepted answer is not
        // too large to load again later.
        options.maxBodyBytes = MAX_DOCUMENT_BYTES;

        PendingRequest request;
        request.handle = engine::HttpClient::Get(url, std::move(options));
        // Results are delivered in the frame's asynchronous phase; the end of that frame sees them.
        while (!request.handle.IsDone()) co_await engine::EndOfFrame{};

        const engine::HttpClient::Result& result = request.handle.GetResult();
        // Tested before the status code, which matters only when an answer arrived.
        if (result.networkError) {
            engine::Log::Warning("Error: the configuration server failed: " + result.error);
        } else if (result.statusCode == 200) {
            HandleAnswer(result.body);
        } else {
            engine::Log::Warning("Remote config: the server answered status {0}; keeping the configuration in force",
                                 result.statusCode);
        }
    }
    initialized = true;
}

// Tribbon::remoteConfig is cleared too because Apply writes it. Files in the data folder are not
// touched, so the next routine can load them again.
void TribbonRemoteConfig::Reset() {
    remoteJsonConfig = TribbonRemoteJSONConfig();
    gameSettings = TribbonGameSettings();
    gameInternalSettings = TribbonGameInternals();
    adsConfig = TribbonAdsConfig();
    adsInternalSettings = TribbonAdsInternals();
    version.clear();
    initialized = false;
    Tribbon::remoteConfig = RemoteGameConfig();
}
