/*
 * Starts the SDK and reports the game's progress as events. Init creates the component and loads
 * the saved settings, then InitRoutine waits in turn for the advertising lookup and the remote
 * configuration, starts the platform services, sends app_start and launches PingRoutine. The level
 * and stage methods send their event, and the start methods also save their number, which later
 * events and frame-rate pings read. The version, device and identifier strings are filled in
 * during start-up and go out with each event.
 */
#include "game/sdk/Tribbon.h"

#include <chrono>
#include <climits>
#include <exception>
#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/PublisherNativeSdk.h"
#include "engine/platform/SdkSettings.h"
#include "engine/seq/SequenceRunner.h"
#include "game/sdk/TribbonConfig.h"
#include "game/sdk/TribbonDebug.h"
#include "game/sdk/TribbonJsonReader.h"
#include "game/sdk/TribbonLocalization.h"
#include "game/sdk/TribbonPlatformManager.h"
#include "game/sdk/TribbonRemoteConfig.h"
#include "game/sdk/TribbonServerManager.h"

SKYSTILT_REGISTER_TYPE(Tribbon)

namespace {

// Until Init sets tribbonSavePath, and again after ResetForTesting, the path is built from the
// data folder.
std::filesystem::path SettingsPath() {
    if (!Tribbon::tribbonSavePath.empty()) return Tribbon::tribbonSavePath;
    return engine::DataFolder::File(Tribbon::SETTINGS_FILE_NAME);
}

// Samples 60 and 58 become "[60,58]", and an empty list becomes "[]".
std::string JoinSamples(const std::vector<int>& samples) {
    std::string text = "[";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i > 0) text += ",";
        text += std::to_string(samples[i]);
    }
    return text + "]";
}

}  // namespace

void Tribbon::Init() {
    if (initStarted) return;
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) {
        engine::Log::Error("Tribbon.Init needs a running engine; the SDK was not started");
        return;
    }
    // Set only after the engine check, so a call made too early can be repeated later.
    initStarted = true;
    tribbonSavePath = engine::DataFolder::Path().string() + "/" + SETTINGS_FILE_NAME;
    appToken = engine::SdkSettings::AppToken();

    // Made directly in the don't-destroy-on-load scene: before the first scene there is no active scene, and
    // creating the object there would make a stray one.
    engine::GameObject* go = engine::GameObject::CreateIn(engine->Scenes().DontDestroyOnLoadScene(), OBJECT_NAME);
    engine::DontDestroyOnLoad(go);
    instance = go->AddComponent<Tribbon>();

    // LoadSettings leaves the record alone when the file is missing or invalid, so the defaults
    // must be in place first.
    tribbonSavedSettings = TribbonSavedSettings();
    LoadSettings();
    appVersion = engine::DeviceInfo::AppVersion();
    device = engine::DeviceInfo::DeviceModel();
    // The identifier is taken from the device only when none is saved. Later runs then report the
    // saved one, even if the device gives another.
    if (tribbonSavedSettings.deviceId.empty()) {
        tribbonSavedSettings.deviceId = engine::DeviceInfo::DeviceUniqueIdentifier();
        SaveSettings();
    }
    deviceId = tribbonSavedSettings.deviceId;
    deviceOS = engine::DeviceInfo::OperatingSystem();
    // Init returns before start-up is complete; initialized turns true at the end of InitRoutine.
    engine::StartSequence(*instance.Get(), instance->InitRoutine());
}

engine::Sequence Tribbon::InitRoutine() {
    co_await CheckIdfa();

    engine::SequenceHandle config = engine::StartSequence(*this, TribbonRemoteConfig::RemoteConfigRoutine());
    // Checked at the end of each frame, after completed requests were delivered, so the game starts in the frame
    // the answer arrives. A routine that died without finishing must not hold the game at the loading screen.
    while (!TribbonRemoteConfig::initialized && engine::IsSequenceRunning(config)) co_await engine::EndOfFrame{};
    if (!TribbonRemoteConfig::initialized) {
        engine::Log::Error("Remote config routine ended early; starting with the configuration in force");
        TribbonRemoteConfig::initialized = true;
    }

    // From here on events carry the configured version if there is one, while the analytics call
    // below still gets the device's own.
    if (!TribbonRemoteConfig::version.empty()) appVersion = TribbonRemoteConfig::version;
    TribbonPlatformManager::Init(appToken, TribbonConfig::gameId);
    const TribbonGameSettings& settings = TribbonRemoteConfig::gameSettings;
    if (!settings.facebook_id.empty()) TribbonPlatformManager::initializeFB();
    if (!settings.ga_key.empty()) {
        TribbonPlatformManager::initializeGameAnalytics(settings.ga_key, settings.ga_secret,
                                                        engine::DeviceInfo::AppVersion());
    }
    SendEvent("app_start", "");
    engine::StartSequence(*this, PingRoutine());
    initialized = true;
}

engine::Sequence Tribbon::CheckIdfa() {
    engine::PublisherNativeSdk::DetermineAdvertisingInfo();
    // The lookup ends in the frame's asynchronous phase: read it at the end of the frame.
    while (engine::PublisherNativeSdk::CheckIdfa()) co_await engine::EndOfFrame{};
    deviceIDFA = engine::PublisherNativeSdk::Idfa();
}

// Takes one frame-rate sample per tick and sends them as a batch after PING_SEND_TICKS ticks, or
// sooner when a level starts or ends. prevLevelState is the state at the previous tick, so a batch
// is labelled with the level its samples belong to, or with 0 outside a level.
engine::Sequence Tribbon::PingRoutine() {
    double timeFPS = engine::Time::unscaledTime;
    int timeSendFPS = 0;
    bool prevLevelState = _level_started;
    std::vector<int> fpsList;
    framesCountFPS = 0;
    for (;;) {
        co_await engine::WaitRealSeconds{PING_TICK_SECONDS};
        timeSendFPS += 1;
        const int frames = framesCountFPS;
        // Unscaled time keeps slowed or stopped game time from distorting the rate. The clock and
        // the frame count restart together, so both cover the same span.
        const double elapsed = engine::Time::unscaledTime - timeFPS;
        timeFPS = engine::Time::unscaledTime;
        framesCountFPS = 0;
        // The batch goes out before this tick's sample is added, so that sample opens the next
        // batch.
        if (prevLevelState != _level_started || timeSendFPS >= PING_SEND_TICKS) {
            const int level = prevLevelState ? tribbonSavedSettings.level : 0;
            const int stage = prevLevelState ? tribbonSavedSettings.stage : 0;
            SendFPSEvent("ping", level, stage, JoinSamples(fpsList));
            fpsList.clear();
            timeSendFPS = 0;
        }
        // A tick in which the level state changed covers frames from both sides, so its sample is
        // dropped.
        if (prevLevelState == _level_started) {
            // For example, 30 frames in 0.5 s give 60, and 119 frames in 2 s give 59.5, stored as
            // 59. The cap is needed because converting a double beyond the int range is undefined.
            const double rate = elapsed > 0.0 ? frames / elapsed : 0.0;
            fpsList.push_back(rate < static_cast<double>(INT_MAX) ? static_cast<int>(rate) : INT_MAX);
        }
        prevLevelState = _level_started;
    }
}

// Uses the last level and stage saved by LevelStart and StageStart.
void Tribbon::SendEvent(const std::string& eventName, const std::string& context) {
    SendEvent(eventName, tribbonSavedSettings.level, tribbonSavedSettings.stage, context);
}

void Tribbon::SendEvent(const std::string& eventName, int level, int stage, const std::string& context) {
    TribbonPlatformManager::SendEvent(eventName, level, stage, context, appVersion, device, deviceId, deviceIDFA,
                                      deviceOS, "");
}

// Differs from SendEvent in leaving the context empty and filling the last argument, which
// SendEvent leaves empty.
void Tribbon::SendFPSEvent(const std::string& eventName, int level, int stage, const std::string& fps) {
    TribbonPlatformManager::SendEvent(eventName, level, stage, "", appVersion, device, deviceId, deviceIDFA, deviceOS,
                                      fps);
}

// The event gets the number directly; saving it lets later events and pings use it. PingRoutine
// notices the flag at its next tick.
void Tribbon::LevelStart(int level, const std::string& context) {
    SendEvent("level_start", level, 0, context);
    tribbonSavedSettings.level = level;
    SaveSettings();
    _level_started = true;
}

// The saved level stays, so the ping that closes the batch can still name it.
void Tribbon::LevelFail(int level, const std::string& context) {
    SendEvent("level_fail", level, 0, context);
    _level_started = false;
}

void Tribbon::LevelComplete(int level, const std::string& context) {
    SendEvent("level_complete", level, 0, context);
    _level_started = false;
}

void Tribbon::StageStart(int level, int stage, const std::string& context) {
    SendEvent("stage_start", level, stage, context);
    tribbonSavedSettings.stage = stage;
    SaveSettings();
    _stage_started = true;
}

void Tribbon::StageComplete(int level, int stage, const std::string& context) {
    SendEvent("stage_complete", level, stage, context);
    _stage_started = false;
}

void Tribbon::StageFail(int level, int stage, const std::string& context) {
    SendEvent("stage_fail", level, stage, context);
    _stage_started = false;
}

void Tribbon::SaveSettings() {
    try {
        // The replace handler swaps invalid UTF-8 for a replacement character, where the default
        // handler would throw and the save would be lost.
        const std::string text = engine::RecordJson::Write(tribbonSavedSettings)
                                     .dump(-1, ' ', false, engine::Json::error_handler_t::replace);
        const std::filesystem::path path = SettingsPath();
        // The callback holds its own copy of the path, so it stays valid even if it runs after
        // this method has returned.
        engine::FileIo::WriteAtomicBehind(
            path, text, [path] { engine::Log::Error("Setting save exception: cannot write " + path.string()); });
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Setting save exception: ") + e.what());
    }
}

void Tribbon::LoadSettings() {
    const std::filesystem::path path = SettingsPath();
    // A missing file is normal on a first run and is not logged.
    if (!engine::FileIo::Exists(path)) return;
    std::optional<std::string> text = engine::FileIo::ReadText(path, engine::FileIo::RECORD_MAX_BYTES);
    // Parsing goes into a local record, so a failed read cannot leave the current settings half
    // overwritten.
    TribbonSavedSettings record;
    std::string error;
    if (!text || !TribbonJsonReader::Read(*text, record, error)) {
        engine::Log::Error("Tribbon save file was invalid!");
        return;
    }
    tribbonSavedSettings = record;
}

int Tribbon::GetServerTime() { return TribbonServerManager::GetServerTime(); }

std::string Tribbon::GetLocalizedText(const std::string& key, const std::optional<std::string>& val1,
                                      const std::optional<std::string>& val2, const std::optional<std::string>& val3,
                                      const std::optional<std::string>& val4, const std::optional<std::string>& val5) {
    return TribbonLocalization::GetLocalizedText(key, val1, val2, val3, val4, val5);
}

void Tribbon::OverrideLanguage(TribbonLanguages language) { TribbonLocalization::OverrideLanguage(language); }

// Whole seconds since the Unix epoch, unless unixClock is set, in which case its value is used
// instead.
std::int64_t Tribbon::UnixTimeNow() {
    if (unixClock) return unixClock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Tribbon::OnEnable() { TribbonDebug::Register(); }

void Tribbon::OnDisable() { TribbonDebug::Unregister(); }

// PingRoutine reads this count and sets it back to zero at each tick.
void Tribbon::Update() { framesCountFPS += 1; }

void Tribbon::OnApplicationPause(bool paused) {
    if (paused) timePause = UnixTimeNow();
}

// Coming back after APP_RESTART_SECONDS or more counts as a new start: the platform is initialised
// again and app_start is sent. A timePause of 0 means no pause or loss of focus has been recorded
// yet.
void Tribbon::OnApplicationFocus(bool focused) {
    if (!focused) {
        timePause = UnixTimeNow();
        return;
    }
    if (timePause > 0 && UnixTimeNow() - timePause >= APP_RESTART_SECONDS) {
        TribbonPlatformManager::Init(appToken, TribbonConfig::gameId);
        SendEvent("app_start", "");
    }
}

// The component is destroyed before the shared state is cleared, so it is not left working on
// emptied values. Clearing initStarted lets Init run again.
void Tribbon::ResetForTesting() {
    if (Tribbon* component = instance.Get()) engine::DestroyImmediate(&component->GetGameObject());
    TribbonDebug::Unregister();
    TribbonDebug::Reset();
    TribbonRemoteConfig::Reset();
    TribbonLocalization::Reset();
    instance.Reset();
    tribbonSavedSettings = TribbonSavedSettings();
    initialized = false;
    initStarted = false;
    remoteConfig = RemoteGameConfig();
    framesCountFPS = 0;
    timePause = 0;
    appVersion.clear();
    device.clear();
    deviceId.clear();
    deviceIDFA.clear();
    deviceOS.clear();
    tribbonSavePath.clear();
    _level_started = false;
    _stage_started = false;
    appToken.clear();
    unixClock = nullptr;
}
