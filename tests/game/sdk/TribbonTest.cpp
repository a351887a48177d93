/*
 * Runs the Tribbon SDK inside a simulated engine, where time passes only as the tests run frames,
 * apart from a clock that one test replaces. Results are read back from four places: Tribbon's
 * static fields, the calls and events recorded by PublisherNativeSdk, the log, and the files in
 * the data directory. A start is asynchronous, so tests that need a running SDK either step a few
 * frames after Init or go through StartSdk. Because that state is static and recordings pile up,
 * checks compare against counts taken beforehand, or clear or relaunch first. Server answers come
 * from a local ConfigTestServer.
 */
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildInfo.h"
#include "ConfigTestServer.h"
#include "SdkFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceInfo.h"
#include "game/sdk/Tribbon.h"
#include "game/sdk/TribbonConfig.h"
#include "game/sdk/TribbonDebug.h"

namespace {

using engine::Json;
using engine::Log;
using engine::PublisherNativeSdk;
using sdk::test::ConfigTestServer;

// Turns the fps text of a ping, for example "[60,59,60]", into {60, 59, 60}, so that a test can
// count the samples and check each value. Pass it only the text of a ping.
std::vector<int> Samples(const std::string& fps) {
    std::vector<int> out;
    const Json list = Json::parse(fps);
    for (const auto& v : list) out.push_back(v.get<int>());
    return out;
}

class TribbonTest : public sdk::test::SdkFixture {
protected:
    // Converts simulated seconds to frames, and is also the value that the ping samples are
    // compared with.
    static constexpr int FRAMES_PER_SECOND = 60;
    // The cast drops any part of a frame: 5.5 s gives 330 frames and 0.3 s gives 18.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * FRAMES_PER_SECOND)); }
};

TEST_F(TribbonTest, OfflineStartIsInitialisedWithinThreeFramesAndSendsAppStart) {
    TribbonConfig::init();
    // init() only begins the start. Both flags are checked before any frame runs, because
    // initialized may turn true only in the frames that follow.
    EXPECT_TRUE(Tribbon::initStarted);
    EXPECT_FALSE(Tribbon::initialized);
    RunFrames(3);
    ASSERT_TRUE(Tribbon::initialized) << LogDump();

    // Stops the test here if there is no instance, since the next line dereferences it.
    ASSERT_TRUE(Tribbon::instance);
    engine::GameObject& go = Tribbon::instance->GetGameObject();
    EXPECT_EQ(go.GetName(), "[Tribbon]");
    // The object has to live in this scene so that loading another scene does not destroy it.
    EXPECT_EQ(go.GetScene(), &GetEngine().Scenes().DontDestroyOnLoadScene());

    auto starts = Events("app_start");
    ASSERT_EQ(starts.size(), 1u);
    const PublisherNativeSdk::Event& e = starts[0];
    EXPECT_EQ(e.level, 0);
    EXPECT_EQ(e.stage, 0);
    EXPECT_EQ(e.context, "");
    EXPECT_EQ(e.appVersion, engine::build::APP_VERSION);
    EXPECT_EQ(e.device, engine::DeviceInfo::DeviceModel());
    EXPECT_EQ(e.deviceId, Tribbon::tribbonSavedSettings.deviceId);
    EXPECT_EQ(e.deviceIDFA, "");
    EXPECT_EQ(e.deviceOS, engine::DeviceInfo::OperatingSystem());
    EXPECT_EQ(e.fps, "");
    // The exact counts matter: a repeated native Init would be a second start. The other two
    // initialisers stay uncalled here, while the last test shows GameAnalytics being initialised
    // once a config with its key pair is served.
    EXPECT_EQ(CallCount("determineAdvertisingInfo()"), 1);
    EXPECT_EQ(CallCount("Init(299)"), 1);
    EXPECT_EQ(CallCount("initializeFB"), 0);
    EXPECT_EQ(CallCount("initializeGameAnalytics"), 0);

    // One JSON line with the ten arguments, in order.
    const std::string lines = *ReadDataFile(PublisherNativeSdk::EVENTS_FILE_NAME);
    // The file holds one JSON document per line, so only the text before the first line break is
    // parsed.
    const Json line = Json::parse(lines.substr(0, lines.find('\n')));
    std::vector<std::string> keys;
    for (const auto& [key, value] : line.items()) keys.push_back(key);
    // The vectors are compared in order. Sorted keys would put appVersion first, so this also
    // depends on Json keeping the order in which the keys were written.
    EXPECT_EQ(keys, (std::vector<std::string>{"eventName", "level", "stage", "context", "appVersion", "device",
                                              "deviceId", "deviceIDFA", "deviceOS", "fps"}));
    EXPECT_EQ(line["eventName"], "app_start");

    // Init runs once.
    TribbonConfig::init();
    // A wrongly repeated start would need frames to send its event, so the counts are read only
    // after the same three frames as above.
    RunFrames(3);
    EXPECT_EQ(Events("app_start").size(), 1u);
    EXPECT_EQ(GetEngine().Scenes().DontDestroyOnLoadScene().RootCount(), 1);
}

TEST_F(TribbonTest, StartWaitsForTheAdvertisingIdentifier) {
    // Set before Init so that the lookup has an answer to deliver. The identifier is still empty
    // right after Init and arrives during the next frames, and app_start must be held back until
    // it is there.
    PublisherNativeSdk::SetAdvertisingIdForTesting("ad-id-42");
    Tribbon::Init();
    EXPECT_EQ(Tribbon::deviceIDFA, "");
    RunFrames(3);
    EXPECT_EQ(Tribbon::deviceIDFA, "ad-id-42");
    auto starts = Events("app_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].deviceIDFA, "ad-id-42");
}

TEST_F(TribbonTest, DeviceIdIsWrittenOnFirstLaunchAndKeptAfter) {
    Tribbon::Init();
    const std::string first = Tribbon::deviceId;
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(Tribbon::tribbonSavePath, DataPath().string() + "/TribbonSettings.json");
    const Json saved = Json::parse(*ReadDataFile("TribbonSettings.json"));
    // Comparing the dumped text checks the values, the key order and the absence of further keys
    // in one go.
    EXPECT_EQ(saved.dump(), Json({{"deviceId", first}, {"level", 0}, {"stage", 0}}).dump());

    // A later launch keeps the stored identifier even when the device reports another one.
    WriteDataFile("TribbonSettings.json", R"({"deviceId":"kept-id","level":4,"stage":2})");
    Relaunch();
    Tribbon::Init();
    EXPECT_EQ(Tribbon::deviceId, "kept-id");
    // Level 4 and stage 2 differ from the defaults of 0, so finding them proves that the stored
    // file was read and not replaced.
    EXPECT_EQ(Tribbon::tribbonSavedSettings.level, 4);
    EXPECT_EQ(Tribbon::tribbonSavedSettings.stage, 2);
    EXPECT_FALSE(HasLog(Log::Level::Error, "Tribbon save file was invalid!"));
}

TEST_F(TribbonTest, UnreadableSettingsFileKeepsDefaultsAndGetsANewDeviceId) {
    // Text that is not JSON, JSON of the wrong shape, an identifier of the wrong type, a good
    // identifier beside a bad level, and an empty file. The fourth shows that loading is all or
    // nothing: "x" must not survive when the level cannot be read.
    const std::vector<std::string> broken = {"not json at all", "[1,2]", R"({"deviceId":5})",
                                             R"({"deviceId":"x","level":"three"})", ""};
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        Relaunch();
        // Cleared before Init, otherwise the error logged for the previous text would satisfy this
        // round too.
        ClearSdkLog();
        WriteDataFile("TribbonSettings.json", text);
        Tribbon::Init();
        bool logged = false;
        for (const auto& line : SdkLogLines()) {
            logged = logged || (line.level == Log::Level::Error && line.message == "Tribbon save file was invalid!");
        }
        EXPECT_TRUE(logged) << LogDump();
        EXPECT_EQ(Tribbon::tribbonSavedSettings.level, 0);
        EXPECT_EQ(Tribbon::deviceId, engine::DeviceInfo::DeviceUniqueIdentifier());
        const Json saved = Json::parse(*ReadDataFile("TribbonSettings.json"));
        // The replacement identifier must also reach the file, so that the next launch finds valid
        // settings.
        EXPECT_EQ(saved["deviceId"], Tribbon::deviceId);
    }
}

TEST_F(TribbonTest, SettingsWriteFailureIsLogged) {
    // A directory standing where the file belongs makes writing fail. The entry inside keeps it
    // from being empty, so a plain remove or a rename over it fails as well.
    std::filesystem::create_directories(DataPath() / "TribbonSettings.json" / "blocker");
    Tribbon::Init();
    RunFrames(3);
    EXPECT_TRUE(HasLog(Log::Level::Error, "Setting save exception: ")) << LogDump();
    EXPECT_TRUE(Tribbon::initialized);
    // Saving still cannot work at this point, yet neither the event nor the value in memory may
    // depend on it.
    Tribbon::LevelStart(2, "");
    EXPECT_EQ(Tribbon::tribbonSavedSettings.level, 2);  // kept in memory all the same
    EXPECT_EQ(Events("level_start").size(), 1u);
}

TEST_F(TribbonTest, EventOperationsSendTheirEventAndUpdateTheSavedSettings) {
    ASSERT_TRUE(StartSdk());
    // Drops what the start itself recorded, so the list holds only events from the steps below.
    PublisherNativeSdk::Reset();
    // One call with the event it must send and the state it must leave behind. The saved numbers
    // are kept apart from the sent ones because the two can differ.
    struct Step {
        const char* what;
        std::function<void()> call;
        const char* eventName;
        int level, stage;
        std::string context;
        int savedLevel, savedStage;
        bool levelStarted, stageStarted;
    };
    // The order matters, as each step builds on the state left by the one before. Only the starts
    // change the saved numbers: StageStart(3, 2) stores stage 2, and StageFail(3, 4) then sends
    // stage 4 but leaves 2 stored. LevelFail(4) likewise leaves level 3. That is why the short
    // SendEvent, which takes its numbers from the saved settings, sends 3 and 2.
    const std::vector<Step> steps = {
        {"level start", [] { Tribbon::LevelStart(3, "ctx"); }, "level_start", 3, 0, "ctx", 3, 0, true, false},
        {"stage start", [] { Tribbon::StageStart(3, 2, ""); }, "stage_start", 3, 2, "", 3, 2, true, true},
        {"stage complete", [] { Tribbon::StageComplete(3, 2, "c"); }, "stage_complete", 3, 2, "c", 3, 2, true, false},
        {"stage fail", [] { Tribbon::StageFail(3, 4, ""); }, "stage_fail", 3, 4, "", 3, 2, true, false},
        {"level complete", [] { Tribbon::LevelComplete(3, ""); }, "level_complete", 3, 0, "", 3, 2, false, false},
        {"level fail", [] { Tribbon::LevelFail(4, ""); }, "level_fail", 4, 0, "", 3, 2, false, false},
        {"saved level and stage", [] { Tribbon::SendEvent("custom", "k"); }, "custom", 3, 2, "k", 3, 2, false, false},
        {"explicit numbers", [] { Tribbon::SendEvent("other", 8, 9, ""); }, "other", 8, 9, "", 3, 2, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const std::size_t before = PublisherNativeSdk::SentEvents().size();
        s.call();
        // Exactly one new event, which also makes back() below the event of this step.
        ASSERT_EQ(PublisherNativeSdk::SentEvents().size(), before + 1);
        const PublisherNativeSdk::Event& e = PublisherNativeSdk::SentEvents().back();
        EXPECT_EQ(e.eventName, s.eventName);
        EXPECT_EQ(e.level, s.level);
        EXPECT_EQ(e.stage, s.stage);
        EXPECT_EQ(e.context, s.context);
        EXPECT_EQ(e.fps, "");
        EXPECT_EQ(e.deviceId, Tribbon::deviceId);
        EXPECT_EQ(e.appVersion, Tribbon::appVersion);
        EXPECT_EQ(Tribbon::tribbonSavedSettings.level, s.savedLevel);
        EXPECT_EQ(Tribbon::tribbonSavedSettings.stage, s.savedStage);
        EXPECT_EQ(Tribbon::_level_started, s.levelStarted);
        EXPECT_EQ(Tribbon::_stage_started, s.stageStarted);
        // Read again after each step, to show that the file keeps up with the values in memory.
        const Json saved = Json::parse(*ReadDataFile("TribbonSettings.json"));
        EXPECT_EQ(saved["level"], s.savedLevel);
        EXPECT_EQ(saved["stage"], s.savedStage);
    }
}

TEST_F(TribbonTest, PingCarriesSamplesAndLevelNumbersAcrossALevelStartAndFail) {
    ASSERT_TRUE(StartSdk());
    // The ping ticks every second from here; the level starts in the middle of the sixth second.
    RunSeconds(5.5);
    // Five ticks have passed without a state change and the 20-tick interval is not over, so
    // nothing is due yet.
    EXPECT_TRUE(Events("ping").empty());
    Tribbon::LevelStart(3, "");
    // Runs from 5.5 s to 15.5 s. The tick at 6 s sees the started level and sends the first ping,
    // the ticks at 7 to 15 s collect nine samples, and the tick at 16 s sees the failure and sends
    // the second.
    RunSeconds(10.0);
    Tribbon::LevelFail(3, "");
    RunSeconds(1.0);

    auto pings = Events("ping");
    ASSERT_EQ(pings.size(), 2u);
    // At the first tick after the start: level 0 and the five samples from before it.
    EXPECT_EQ(pings[0].level, 0);
    EXPECT_EQ(pings[0].stage, 0);
    EXPECT_EQ(pings[0].context, "");
    const std::vector<int> before = Samples(pings[0].fps);
    EXPECT_EQ(before.size(), 5u) << pings[0].fps;
    // At the first tick after the failure: level 3 and the samples of the level's nine whole seconds (the tick in
    // which the state changed gives none).
    EXPECT_EQ(pings[1].level, 3);
    EXPECT_EQ(pings[1].stage, 0);
    const std::vector<int> during = Samples(pings[1].fps);
    EXPECT_EQ(during.size(), 9u) << pings[1].fps;
    for (const auto* list : {&before, &during}) {
        for (int fps : *list) {
            // One frame of tolerance, since a tick need not fall exactly on a whole second.
            EXPECT_GE(fps, FRAMES_PER_SECOND - 1);
            EXPECT_LE(fps, FRAMES_PER_SECOND + 1);
        }
    }
    EXPECT_EQ(pings[1].fps.front(), '[');
    // The list has to be compact JSON, without blanks after the commas.
    EXPECT_EQ(pings[1].fps.find(' '), std::string::npos);

    // Without a change, the next ping comes 20 ticks after the last one, with 19 samples.
    RunSeconds(19.0);
    // The last ping went out at 16 s and the time is now 35.5 s, which is 19 ticks later. The 20th
    // tick, at 36 s, falls into the next second.
    EXPECT_EQ(Events("ping").size(), 2u);
    RunSeconds(1.0);
    pings = Events("ping");
    ASSERT_EQ(pings.size(), 3u);
    EXPECT_EQ(pings[2].level, 0);
    EXPECT_EQ(Samples(pings[2].fps).size(), 19u) << pings[2].fps;

    // A start and an end within the same second are not a change.
    RunSeconds(0.3);
    // Both calls happen at 36.8 s. The ticks at 36 and 37 s therefore see the same state, and no
    // ping is sent.
    Tribbon::LevelStart(5, "");
    Tribbon::LevelFail(5, "");
    RunSeconds(2.0);
    EXPECT_EQ(Events("ping").size(), 3u);
}

TEST_F(TribbonTest, RegainingFocusAfter120SecondsCountsAsANewAppStart) {
    ASSERT_TRUE(StartSdk());
    std::int64_t now = 1'700'000'000;
    // The clock reads the local variable by reference, so adding to now moves time on without
    // waiting.
    Tribbon::unixClock = [&now] { return now; };

    // Focus returning without an earlier pause or focus loss is no new start.
    GetEngine().SendApplicationFocus(true);
    EXPECT_EQ(Events("app_start").size(), 1u);

    struct Case {
        const char* name;
        bool viaPause;
        std::int64_t secondsAway;
        bool newStart;
    };
    // The limit is inclusive: 120 s away is a new start and 119 s is not. Both ways of leaving are
    // tried on each side of it.
    const std::vector<Case> cases = {
        {"focus lost 119 s", false, 119, false}, {"focus lost 120 s", false, 120, true},
        {"paused 119 s", true, 119, false},      {"paused 120 s", true, 120, true},
        {"paused 10 min", true, 600, true},      {"focus lost 1 s", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases have already added starts, so each case measures only its own increase.
        const std::size_t starts = Events("app_start").size();
        const int inits = CallCount("Init(299)");
        if (c.viaPause) {
            GetEngine().SendApplicationPause(true);
        } else {
            GetEngine().SendApplicationFocus(false);
        }
        EXPECT_EQ(Tribbon::timePause, now);
        now += c.secondsAway;
        // Coming back from a pause delivers two callbacks, the end of the pause and then the
        // focus. Together they may add only one start.
        if (c.viaPause) GetEngine().SendApplicationPause(false);
        GetEngine().SendApplicationFocus(true);
        EXPECT_EQ(Events("app_start").size(), starts + (c.newStart ? 1 : 0));
        // A new start also repeats the native Init, so both counts rise together or not at all.
        EXPECT_EQ(CallCount("Init(299)"), inits + (c.newStart ? 1 : 0));
        RunFrames(1);
    }
}

TEST_F(TribbonTest, ExceptionsAreReportedAtMostOncePerFiveSeconds) {
    engine::Scene& scene = GetEngine().Scenes().CreateScene("Game");
    // Made active first, because the report names the active scene.
    GetEngine().Scenes().SetActiveScene(&scene);
    ASSERT_TRUE(StartSdk());
    Tribbon::LevelStart(6, "");
    RunFrames(1);

    Log::Info("not an exception");
    Log::Error("not an exception either");
    EXPECT_TRUE(Events("velmora_exception").empty());

    // The quotes check the escaping: the report is JSON text carried inside the context field of
    // an event.
    Log::Exception("boom \"quoted\"");
    // No frame runs in between, so an exception logged on the main thread is reported at once.
    auto reports = Events("velmora_exception");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].level, 6);
    EXPECT_EQ(reports[0].stage, 0);
    const Json report = Json::parse(reports[0].context);
    std::vector<std::string> keys;
    for (const auto& [key, value] : report.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"scene", "exception", "stackTrace"}));
    EXPECT_EQ(report["scene"], "Game");
    EXPECT_EQ(report["exception"], "boom \"quoted\"");
    EXPECT_FALSE(report["stackTrace"].get<std::string>().empty());
    // Unscaled time keeps running when timeScale is 0, so a paused game does not stretch the five
    // seconds.
    EXPECT_FLOAT_EQ(TribbonDebug::_lastEventTimestamp, static_cast<float>(engine::Time::unscaledTime));

    // Within 5 s: dropped.
    RunSeconds(4.9);
    Log::Exception("boom 2");
    EXPECT_EQ(Events("velmora_exception").size(), 1u);

    // From another thread: reported on the main thread at the next frame, once 5 s have passed.
    RunSeconds(0.2);
    std::thread([] { Log::Exception("from a worker"); }).join();
    // join() guarantees that the worker has logged by now, so the unchanged count shows that the
    // report is waiting for the main thread.
    EXPECT_EQ(Events("velmora_exception").size(), 1u);
    RunFrames(1);
    reports = Events("velmora_exception");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(Json::parse(reports[1].context)["exception"], "from a worker");

    // Only while the component is enabled.
    RunSeconds(6.0);
    Tribbon::instance->SetEnabled(false);
    Log::Exception("while disabled");
    EXPECT_EQ(Events("velmora_exception").size(), 2u);
    Tribbon::instance->SetEnabled(true);
    Log::Exception("enabled again");
    // Reported at once, so the exception ignored while disabled did not use up the five seconds.
    EXPECT_EQ(Events("velmora_exception").size(), 3u);
}

TEST_F(TribbonTest, ServerTimeComesFromTheServerOrIsMinusOne) {
    struct Case {
        const char* name;
        ConfigTestServer::Answer answer;
        const char* token;
        bool withServer;
        int expected;
    };
    // Each failing case breaks one thing. Status 500 still carries a readable ts_int, so a result
    // of 1 instead of -1 would show that the status was ignored.
    const std::vector<Case> cases = {
        {"answer", {200, R"({"ts_int":1700000123})"}, ConfigTestServer::TOKEN, true, 1700000123},
        {"status 500", {500, R"({"ts_int":1})"}, ConfigTestServer::TOKEN, true, -1},
        {"wrong token", {200, R"({"ts_int":1})"}, "wrong", true, -1},
        {"not JSON", {200, "soon"}, ConfigTestServer::TOKEN, true, -1},
        {"wrong type", {200, R"({"ts_int":"noon"})"}, ConfigTestServer::TOKEN, true, -1},
        {"no server", {}, ConfigTestServer::TOKEN, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server per case starts with no requests, so a count of one below also means that a
        // failure is not retried.
        ConfigTestServer server;
        server.SetTimeAnswer(c.answer);
        UseServer(c.withServer ? server.BaseUrl() : "", c.token);
        // Set by hand because the SDK is not started in this test.
        Tribbon::appToken = c.token;
        EXPECT_EQ(Tribbon::GetServerTime(), c.expected);
        if (c.withServer) {
            auto requests = server.Requests();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].path, "/mobile/info");
            EXPECT_EQ(requests[0].authorization, std::string("Bearer ") + c.token);
        }
    }
}

TEST_F(TribbonTest, SecretsStayOutOfTheLogAndTheAnalyticsFile) {
    const std::string gaSecret = "0123456789abcdef0123456789abcdef01234567";
    ConfigTestServer server;
    // Serving the key pair makes the SDK handle the secret for real. The initializeGameAnalytics
    // count below confirms it; otherwise not finding the secret would prove little.
    Json doc = {{"game_settings", {{"ga_key", "0123456789abcdef0123456789abcdef"}, {"ga_secret", gaSecret}}}};
    server.SetConfigAnswer({200, doc.dump()});
    UseServer(server.BaseUrl(), ConfigTestServer::TOKEN);
    ASSERT_TRUE(StartSdk());
    // Puts the token into the exception text on purpose: the report must still be sent, but
    // without the token in it.
    Log::Exception(std::string("a failure mentioning ") + ConfigTestServer::TOKEN);
    Tribbon::LevelStart(1, "");
    RunSeconds(2.0);

    EXPECT_EQ(CallCount("initializeGameAnalytics"), 1);
    EXPECT_EQ(Events("velmora_exception").size(), 1u);
    const std::string analytics = *ReadDataFile(PublisherNativeSdk::EVENTS_FILE_NAME);
    EXPECT_EQ(analytics.find(ConfigTestServer::TOKEN), std::string::npos);
    EXPECT_EQ(analytics.find(gaSecret), std::string::npos);
    // The log line of the exception itself is the caller's; nothing the SDK logs carries a secret.
    std::string sdkLines;
    for (const auto& line : SdkLogLines()) {
        if (line.message.find("a failure mentioning") == std::string::npos) sdkLines += line.message + "\n";
    }
    EXPECT_EQ(sdkLines.find(ConfigTestServer::TOKEN), std::string::npos) << sdkLines;
    EXPECT_EQ(sdkLines.find(gaSecret), std::string::npos) << sdkLines;
    const std::string settings = *ReadDataFile("TribbonSettings.json");
    EXPECT_EQ(settings.find(ConfigTestServer::TOKEN), std::string::npos);
}

}  // namespace
