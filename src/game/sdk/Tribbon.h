#pragma once
// The publisher SDK: start-up, device identity, analytics events, server time and the SDK's texts. Its state is
// process-wide and static; the component on the persistent "[Tribbon]" object runs its sequences, counts frames
// for the ping and watches app focus and pause.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "game/sdk/RemoteGameConfig.h"
#include "game/sdk/TribbonLanguages.h"
#include "game/sdk/TribbonSavedSettings.h"

class Tribbon : public engine::Component {
    SKYSTILT_OBJECT(Tribbon)
public:
    static constexpr const char* OBJECT_NAME = "[Tribbon]";
    static constexpr const char* SETTINGS_FILE_NAME = "TribbonSettings.json";
    /// Seconds in the background after which regaining focus counts as a new app start.
    static constexpr std::int64_t APP_RESTART_SECONDS = 120;
    static constexpr float PING_TICK_SECONDS = 1.0f;
    /// Ticks between two pings while the level state does not change.
    static constexpr int PING_SEND_TICKS = 20;

    /// The component on the persistent SDK object.
    static inline engine::Ref<Tribbon> instance;
    static inline TribbonSavedSettings tribbonSavedSettings;
    /// The start-up sequence has finished.
    static inline bool initialized = false;
    /// Init has run.
    static inline bool initStarted = false;
    /// The game's remote tunables; replaced as a whole when a configuration document is applied.
    static inline RemoteGameConfig remoteConfig;
    /// Frames counted since the last ping sample.
    static inline int framesCountFPS = 0;
    /// Unix seconds of the last pause or focus loss; 0 = never.
    static inline std::int64_t timePause = 0;
    /// The app's version, replaced by the remote document's version when that is not empty.
    static inline std::string appVersion;
    static inline std::string device;
    static inline std::string deviceId;
    /// Advertising identifier; empty until the native lookup has ended.
    static inline std::string deviceIDFA;
    static inline std::string deviceOS;
    /// Data folder + "/TribbonSettings.json".
    static inline std::string tribbonSavePath;
    /// A level is in progress (between its start and its fail or complete).
    static inline bool _level_started = false;
    static inline bool _stage_started = false;
    /// The SDK's bearer token, from the SDK settings at Init. Never logged or written.
    static inline std::string appToken;

    /// Starts the SDK once: creates the persistent object, loads the settings file, reads the device identity and
    /// starts InitRoutine. Needs a running Engine.
    static void Init();

    /// Event with the saved level and stage.
    static void SendEvent(const std::string& eventName, const std::string& context);
    static void SendEvent(const std::string& eventName, int level, int stage, const std::string& context);
    /// Event without context, carrying an fps list such as "[59,60,58]".
    static void SendFPSEvent(const std::string& eventName, int level, int stage, const std::string& fps);
    static void LevelStart(int level, const std::string& context);
    static void LevelFail(int level, const std::string& context);
    static void LevelComplete(int level, const std::string& context);
    static void StageStart(int level, int stage, const std::string& context);
    static void StageComplete(int level, int stage, const std::string& context);
    static void StageFail(int level, int stage, const std::string& context);

    static void SaveSettings();
    static void LoadSettings();

    /// The publisher server's Unix time, -1 when unavailable. Blocks for up to 3 s.
    static int GetServerTime();

    static std::string GetLocalizedText(const std::string& key, const std::optional<std::string>& val1 = std::nullopt,
                                        const std::optional<std::string>& val2 = std::nullopt,
                                        const std::optional<std::string>& val3 = std::nullopt,
                                        const std::optional<std::string>& val4 = std::nullopt,
                                        const std::optional<std::string>& val5 = std::nullopt);
    static void OverrideLanguage(TribbonLanguages language);

    /// Current Unix time in whole seconds (from unixClock when set).
    static std::int64_t UnixTimeNow();
    /// Test hook replacing the wall clock used for the pause rule.
    static inline std::function<std::int64_t()> unixClock;

    /// Returns every piece of the SDK's static state (also the remote configuration, the SDK texts and the
    /// exception reporter) to its start value, so that Init can run again (tests, a new Engine).
    static void ResetForTesting();

    /// Start-up sequence: advertising identifier, remote configuration, native SDKs, "app_start", ping.
    engine::Sequence InitRoutine();
    /// Asks the native side for the advertising identifier and waits, frame by frame, for the answer.
    engine::Sequence CheckIdfa();
    /// Sends "ping" with frame-rate samples whenever a level starts or ends, and otherwise every 20 s.
    engine::Sequence PingRoutine();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

    static void Reflect(engine::Reflector<Tribbon>& r) { r.Base<engine::Component>(); }
};
