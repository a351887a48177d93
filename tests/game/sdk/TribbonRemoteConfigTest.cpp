#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "BuildInfo.h"
#include "ConfigTestServer.h"
#include "SdkFixture.h"
#include "engine/core/Log.h"
#include "game/sdk/Tribbon.h"
#include "game/sdk/TribbonLocalization.h"
#include "game/sdk/TribbonRemoteConfig.h"

namespace {

using engine::Json;
using engine::Log;
using sdk::test::ConfigTestServer;

const std::string LOCAL_COPY = std::string("GameConfig_299_") + engine::build::APP_VERSION;

std::string Document(int rateUsAfterLevel, const std::string& label) {
    Json doc = {
        {"game_config",
         {{"AAAremoteConfigVersion", label},
          {"rateUsAfterLevel", rateUsAfterLevel},
          {"manualLevelsJson", {{"manualLevels", Json::array({{{"i", "Level_0003"}, {"p", ""}}})}}},
          {"flyUpSpeed", 2.5}}},
        {"game_settings",
         {{"facebook_id", "1234567890123456"},
          {"ga_key", "0123456789abcdef0123456789abcdef"},
          {"ga_secret", "0123456789abcdef0123456789abcdef01234567"}}},
        {"internals", {{"gdpr_enabled", true}}},
        {"localization", Json::array({{{"code", "hello"}, {"en", "Hello"}}})},
        {"version", "2.0.0"},
    };
    return doc.dump();
}

// A loopback port with nothing listening on it.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return 1;
    }
    ::close(fd);
    return ntohs(addr.sin_port);
}

class TribbonRemoteConfigTest : public sdk::test::SdkFixture {};

TEST_F(TribbonRemoteConfigTest, ServerDocumentIsAppliedStoredAndStartsTheNativeSdks) {
    ConfigTestServer server;
    const std::string body = Document(7, "server-7");
    server.SetConfigAnswer({200, body});
    UseServer(server.BaseUrl(), ConfigTestServer::TOKEN);

    ASSERT_TRUE(StartSdk()) << LogDump();

    EXPECT_TRUE(TribbonRemoteConfig::initialized);
    EXPECT_EQ(Tribbon::remoteConfig.AAAremoteConfigVersion, "server-7");
    EXPECT_EQ(Tribbon::remoteConfig.rateUsAfterLevel, 7);
    EXPECT_FLOAT_EQ(Tribbon::remoteConfig.flyUpSpeed, 2.5f);
    EXPECT_EQ(Tribbon::remoteConfig.polePieceCounterType, 1);  // not in the document: default
    ASSERT_EQ(Tribbon::remoteConfig.manualLevelsJson.manualLevels.size(), 1u);
    EXPECT_EQ(Tribbon::remoteConfig.manualLevelsJson.manualLevels[0].i, "Level_0003");
    EXPECT_TRUE(TribbonRemoteConfig::gameInternalSettings.gdpr_enabled);
    EXPECT_TRUE(TribbonRemoteConfig::gameInternalSettings.banner_enabled);
    EXPECT_EQ(TribbonRemoteConfig::remoteJsonConfig.game_config.rateUsAfterLevel, 7);
    EXPECT_EQ(TribbonRemoteConfig::version, "2.0.0");
    EXPECT_EQ(Tribbon::appVersion, "2.0.0");
    EXPECT_EQ(TribbonLocalization::GetLocalizedText("hello"), "Hello");

    // Stored exactly as received.
    EXPECT_EQ(ReadDataFile(LOCAL_COPY), body);

    EXPECT_EQ(CallCount("Init(299)"), 1);
    EXPECT_EQ(CallCount("initializeFB()"), 1);
    // The analytics SDK gets the app's own version, not the document's.
    EXPECT_EQ(CallCount(std::string("initializeGameAnalytics(") + engine::build::APP_VERSION + ")"), 1);
    auto starts = Events("app_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].appVersion, "2.0.0");
}

TEST_F(TribbonRemoteConfigTest, RequestCarriesThePathQueryKeysAndBearerHeader) {
    ConfigTestServer server;
    server.SetConfigAnswer({200, Document(7, "server-7")});
    UseServer(server.BaseUrl(), ConfigTestServer::TOKEN);
    engine::PublisherNativeSdk::SetAdvertisingIdForTesting("idfa-0001");

    ASSERT_TRUE(StartSdk()) << LogDump();

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.path, std::string("/mobile/configs/299/") + engine::build::APP_VERSION);
    EXPECT_EQ(r.authorization, std::string("Bearer ") + ConfigTestServer::TOKEN);
    ASSERT_EQ(r.params.count("request_id"), 1u);
    const std::string requestId = r.params.find("request_id")->second;
    ASSERT_EQ(requestId.size(), 9u);
    const long id = std::stol(requestId);
    EXPECT_GE(id, TribbonRemoteConfig::REQUEST_ID_MIN);
    EXPECT_LT(id, TribbonRemoteConfig::REQUEST_ID_MAX);
    ASSERT_EQ(r.params.count("device_idfa"), 1u);
    EXPECT_EQ(r.params.find("device_idfa")->second, "idfa-0001");
    ASSERT_EQ(r.params.count("device_id"), 1u);
    EXPECT_FALSE(Tribbon::deviceId.empty());
    EXPECT_EQ(r.params.find("device_id")->second, Tribbon::deviceId);
}

TEST_F(TribbonRemoteConfigTest, SecondLaunchOfflineUsesTheStoredCopy) {
    {
        ConfigTestServer server;
        server.SetConfigAnswer({200, Document(7, "server-7")});
        UseServer(server.BaseUrl(), ConfigTestServer::TOKEN);
        ASSERT_TRUE(StartSdk()) << LogDump();
    }
    Relaunch();
    engine::SdkSettings::Set({});

    ASSERT_TRUE(StartSdk()) << LogDump();

    EXPECT_TRUE(HasLog(Log::Level::Warning, "Error: no configuration server is set"));
    EXPECT_TRUE(HasLog(Log::Level::Info, "applied the stored copy"));
    EXPECT_EQ(Tribbon::remoteConfig.AAAremoteConfigVersion, "server-7");
    EXPECT_EQ(Tribbon::remoteConfig.rateUsAfterLevel, 7);
    ASSERT_EQ(Tribbon::remoteConfig.manualLevelsJson.manualLevels.size(), 1u);
    EXPECT_EQ(TribbonRemoteConfig::gameSettings.facebook_id, "1234567890123456");
    // A stored copy does not fill the SDK's texts.
    EXPECT_EQ(TribbonLocalization::GetLocalizedText("hello"), "NOT FOUND[hello]");
    // A new app version does not see the old version's copy.
    TribbonRemoteConfig::Reset();
    TribbonRemoteConfig::LoadLocalGameConfig("299", "0.2.0");
    EXPECT_EQ(Tribbon::remoteConfig.AAAremoteConfigVersion, "Not Loaded");
}

TEST_F(TribbonRemoteConfigTest, WithoutAnyCopyOrServerEveryValueIsItsDefault) {
    ASSERT_TRUE(StartSdk()) << LogDump();

    EXPECT_TRUE(TribbonRemoteConfig::initialized);
    EXPECT_TRUE(HasLog(Log::Level::Info, "no stored or packaged copy of " + LOCAL_COPY + " could be used"));
    EXPECT_TRUE(HasLog(Log::Level::Warning, "Error: no configuration server is set"));
    const RemoteGameConfig defaults;
    EXPECT_EQ(Tribbon::remoteConfig.AAAremoteConfigVersion, "Not Loaded");
    EXPECT_EQ(Tribbon::remoteConfig.polePieceCounterType, defaults.polePieceCounterType);
    EXPECT_FLOAT_EQ(Tribbon::remoteConfig.flyUpSpeed, 1.5f);
    EXPECT_TRUE(Tribbon::remoteConfig.manualLevelsJson.manualLevels.empty());
    EXPECT_TRUE(Tribbon::remoteConfig.randomizedLevelsJson.randomizedLevels.empty());
    EXPECT_EQ(TribbonRemoteConfig::version, "");
    EXPECT_EQ(Tribbon::appVersion, engine::build::APP_VERSION);
    EXPECT_FALSE(engine::FileIo::Exists(DataPath() / LOCAL_COPY));
}

TEST_F(TribbonRemoteConfigTest, PackagedCopyIsCompleteAndUsedWhenNothingIsStored) {
    engine::DataFolder::SetContentPath(std::filesystem::path(engine::build::SOURCE_DIR) / "content");
    ConfigTestServer server;
    server.SetConfigAnswer({503, "busy"});
    UseServer(server.BaseUrl(), ConfigTestServer::TOKEN);

    ASSERT_TRUE(StartSdk()) << LogDump();

    EXPECT_TRUE(HasLog(Log::Level::Info, "applied the packaged copy " + LOCAL_COPY)) << LogDump();
    EXPECT_EQ(CountLog(Log::Level::Error), 0u) << LogDump();
    EXPECT_EQ(Tribbon::remoteConfig.AAAremoteConfigVersion, "packaged-" + std::string(engine::build::APP_VERSION));
    // Every member of the packaged document is written out, so a strict reader finds each one.
    const std::string text =
        *engine::FileIo::ReadText(engine::DataFolder::ContentPath() / "config" / (LOCAL_COPY + ".json"));
    const Json packaged = Json::parse(text);
    const Json full = engine::RecordJson::Write(TribbonRemoteJSONConfig());
    for (const auto& [member, value] : full.items()) {
        ASSERT_TRUE(packaged.contains(member)) << member;
        if (value.is_object()) {
            for (const auto& [inner, unused] : value.items()) EXPECT_TRUE(packaged[member].contains(inner)) << inner;
        }
    }
    EXPECT_FALSE(engine::FileIo::Exists(DataPath() / LOCAL_COPY));  // a 503 stores nothing
}

struct FailureCase {
    const char* name;
    ConfigTestServer::Answer answer;
    const char* token;
    bool closedPort;
    Log::Level level;
    std::vector<std::string> logged;  // substrings of one line
};

bool HasLineWithAll(const std::vector<engine::test::CapturedLog::Line>& lines, Log::Level level,
                    const std::vector<std::string>& parts) {
    for (const auto& line : lines) {
        if (line.level != level) continue;
        bool all = true;
        for (const auto& p : parts) all = all && line.message.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

TEST_F(TribbonRemoteConfigTest, FailedFetchesEndInitialisedWithTheBestConfigurationTheyHad) {
    const std::string oversized = "{\"version\":\"" + std::string(TribbonRemoteConfig::MAX_DOCUMENT_BYTES, 'x') + "\"}";
    const std::vector<FailureCase> cases = {
        {"status 500",
         {500, "{\"error\":\"oops\"}"},
         ConfigTestServer::TOKEN,
         false,
         Log::Level::Warning,
         {"the server answered status 500"}},
        {"wrong token",
         {200, Document(9, "never")},
         "not-the-token",
         false,
         Log::Level::Warning,
         {"the server answered status 401"}},
        {"not JSON",
         {200, "<html>maintenance</html>"},
         ConfigTestServer::TOKEN,
         false,
         Log::Level::Warning,
         {"server's document was rejected", "parse error"}},
        {"truncated JSON",
         {200, Document(9, "never").substr(0, 40)},
         ConfigTestServer::TOKEN,
         false,
         Log::Level::Warning,
         {"server's document was rejected", "parse error"}},
        {"JSON but not an object",
         {200, "[1,2,3]"},
         ConfigTestServer::TOKEN,
         false,
         Log::Level::Warning,
         {"server's document was rejected", "not a JSON object"}},
        {"wrong member type",
         {200, "{\"game_config\":{\"rateUsAfterLevel\":\"nine\"}}"},
         ConfigTestServer::TOKEN,
         false,
         Log::Level::Warning,
         {"server's document was rejected", "game_config.rateUsAfterLevel"}},
        {"wrong nested type",
         {200, "{\"localization\":{\"code\":\"x\"},\"version\":\"9\"}"},
         ConfigTestServer::TOKEN,
         false,
         Log::Level::Warning,
         {"server's document was rejected", "localization"}},
        {"oversized body",
         {200, oversized},
         ConfigTestServer::TOKEN,
         false,
         Log::Level::Warning,
         {"Error: the configuration server failed", "response body larger than"}},
        {"closed port", {}, ConfigTestServer::TOKEN, true, Log::Level::Warning, {"Error: "}},
        {"timeout",
         {200, Document(9, "late"), true},
         ConfigTestServer::TOKEN,
         false,
         Log::Level::Warning,
         {"Error: ", "timed out"}},
    };
    const std::string previous = Document(5, "previous");
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        ClearSdkLog();
        WriteDataFile(LOCAL_COPY, previous);
        ConfigTestServer server;
        server.SetConfigAnswer(c.answer);
        UseServer(c.closedPort ? "http://127.0.0.1:" + std::to_string(ClosedPort()) : server.BaseUrl(), c.token);

        ASSERT_TRUE(StartSdk()) << LogDump();

        EXPECT_TRUE(TribbonRemoteConfig::initialized);
        EXPECT_EQ(Tribbon::remoteConfig.AAAremoteConfigVersion, "previous");
        EXPECT_EQ(Tribbon::remoteConfig.rateUsAfterLevel, 5);
        EXPECT_EQ(ReadDataFile(LOCAL_COPY), previous);
        EXPECT_EQ(Events("app_start").size(), 1u);
        EXPECT_TRUE(HasLineWithAll(SdkLogLines(), c.level, c.logged)) << LogDump();
    }
}

TEST_F(TribbonRemoteConfigTest, BrokenLocalCopiesAreLoggedAndLeaveTheDefaults) {
    struct Case {
        const char* name;
        std::string stored;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{ this is not json", "LoadLocalGameConfig exception: "},
        {"wrong member type", "{\"game_config\":{\"enableFlyUp\":[1]}}", "LoadLocalGameConfig exception: member "},
    };
    // An unusable stored copy is kept aside and the packaged copy is used, on this start and the next.
    engine::DataFolder::SetContentPath(std::filesystem::path(engine::build::SOURCE_DIR) / "content");
    const std::string packagedVersion = "packaged-" + std::string(engine::build::APP_VERSION);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        WriteDataFile(LOCAL_COPY, c.stored);
        ASSERT_TRUE(StartSdk());
        EXPECT_TRUE(HasLog(Log::Level::Error, c.logged)) << LogDump();
        EXPECT_TRUE(HasLog(Log::Level::Info, "applied the packaged copy " + LOCAL_COPY)) << LogDump();
        EXPECT_EQ(Tribbon::remoteConfig.AAAremoteConfigVersion, packagedVersion);
        EXPECT_FALSE(engine::FileIo::Exists(DataPath() / LOCAL_COPY));
        EXPECT_EQ(ReadDataFile(LOCAL_COPY + ".bak"), c.stored);

        Relaunch();
        ASSERT_TRUE(StartSdk());
        EXPECT_EQ(Tribbon::remoteConfig.AAAremoteConfigVersion, packagedVersion);
    }
}

TEST_F(TribbonRemoteConfigTest, UnreadableAndUnwritableLocalCopyStillAppliesTheServerDocument) {
    // A folder where the copy should be: it can be neither read nor replaced.
    std::filesystem::create_directories(DataPath() / LOCAL_COPY / "inner");
    ConfigTestServer server;
    server.SetConfigAnswer({200, Document(7, "server-7")});
    UseServer(server.BaseUrl(), ConfigTestServer::TOKEN);

    ASSERT_TRUE(StartSdk()) << LogDump();

    EXPECT_TRUE(HasLog(Log::Level::Error, "LoadLocalGameConfig exception: ")) << LogDump();
    EXPECT_TRUE(HasLog(Log::Level::Error, "could not be stored as " + LOCAL_COPY)) << LogDump();
    EXPECT_EQ(Tribbon::remoteConfig.AAAremoteConfigVersion, "server-7");
    EXPECT_TRUE(TribbonRemoteConfig::initialized);
}

TEST_F(TribbonRemoteConfigTest, PackagedCopyThatCannotBeReadIsLogged) {
    std::filesystem::create_directories(emptyContent / "config" / (LOCAL_COPY + ".json"));
    TribbonRemoteConfig::LoadLocalGameConfig("299", engine::build::APP_VERSION);
    EXPECT_TRUE(HasLog(Log::Level::Error, "LoadLocalGameConfig Resources exception: ")) << LogDump();
    EXPECT_EQ(Tribbon::remoteConfig.AAAremoteConfigVersion, "Not Loaded");
}

TEST_F(TribbonRemoteConfigTest, LocalCopyNamesAcceptOnlyPlainNameParts) {
    struct Case {
        std::string gameId, version;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"299", "0.1.0", true},    {"299", "1.2.3-beta_4", true}, {"../299", "0.1.0", false},
        {"299", "../../x", false}, {"299", "a/b", false},         {"", "0.1.0", false},
        {"299", "", false},        {"299", "..", false},          {"299", std::string(65, '1'), false},
        {"29 9", "0.1.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameId + " / " + c.version);
        const std::string name = TribbonRemoteConfig::LocalCopyName(c.gameId, c.version);
        EXPECT_EQ(!name.empty(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(name, "GameConfig_" + c.gameId + "_" + c.version);
        }
    }
    EXPECT_FALSE(TribbonRemoteConfig::EmbedConfig("{}", "../escape"));
    EXPECT_TRUE(TribbonRemoteConfig::EmbedConfig("{}", "299"));
    EXPECT_EQ(ReadDataFile(LOCAL_COPY), "{}");
    EXPECT_FALSE(
        engine::FileIo::Exists(DataPath().parent_path() / (std::string("escape_") + engine::build::APP_VERSION)));
}

}  // namespace
