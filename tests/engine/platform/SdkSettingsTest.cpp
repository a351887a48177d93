#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/platform/SdkSettings.h"
#include "engine/platform/TempDataFolder.h"

namespace engine {
namespace {

using test::CapturedLog;
using test::ScopedEnv;
using test::TempDataFolder;

constexpr const char* ENV_NAMES[] = {"SKYSTILT_CONFIG_SERVER", "SKYSTILT_APP_TOKEN", "SKYSTILT_FB_ID",
                                     "SKYSTILT_GA_KEY", "SKYSTILT_GA_SECRET"};

class SdkSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : ENV_NAMES) env.Unset(name);
    }
    void WriteSettings(const std::string& json) {
        auto path = folder.File(SdkSettings::FILE_NAME);
        ASSERT_TRUE(FileIo::WriteAtomic(path, json));
        ::chmod(path.c_str(), 0600);
    }

    ScopedEnv env;
    TempDataFolder folder;
};

TEST_F(SdkSettingsTest, FileValuesWithEnvironmentOverridesAndNothingLogged) {
    WriteSettings(R"({"configServer": "https://cfg.file.example", "appToken": "file-token-aaaaaaaa",
                      "fbId": "1234567890123456", "gaKey": "filegakey0000000", "gaSecret": "file-secret-bbbbbbbb"})");
    env.Set("SKYSTILT_APP_TOKEN", "env-token-cccccccc");
    env.Set("SKYSTILT_GA_SECRET", "env-secret-dddddddd");

    CapturedLog log;
    SdkSettings::Load();
    EXPECT_EQ(SdkSettings::ConfigServer(), "https://cfg.file.example");
    EXPECT_EQ(SdkSettings::AppToken(), "env-token-cccccccc");
    EXPECT_EQ(SdkSettings::FbId(), "1234567890123456");
    EXPECT_EQ(SdkSettings::GaKey(), "filegakey0000000");
    EXPECT_EQ(SdkSettings::GaSecret(), "env-secret-dddddddd");

    const std::string all = log.Dump();
    for (const char* value : {"cfg.file.example", "token", "1234567890123456", "filegakey", "secret"}) {
        EXPECT_EQ(all.find(value), std::string::npos) << value << " in " << all;
    }
    EXPECT_TRUE(log.Has(Log::Level::Info, "set [configServer, appToken, fbId, gaKey, gaSecret]"));
}

TEST_F(SdkSettingsTest, ConfigServerMustBeHttpsOrLoopbackHttp) {
    const std::pair<const char*, bool> cases[] = {
        {"https://config.example.com", true}, {"http://127.0.0.1:8765", true},     {"http://localhost:8765/", true},
        {"http://config.example.com", false}, {"ftp://config.example.com", false}, {"config.example.com", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& [server, kept] : cases) {
        SCOPED_TRACE(server);
        env.Set("SKYSTILT_CONFIG_SERVER", server);
        CapturedLog log;
        SdkSettings::Load();
        EXPECT_EQ(SdkSettings::ConfigServer(), kept ? server : "");
        EXPECT_EQ(log.Has(Log::Level::Warning, "configServer"), !kept);
        EXPECT_EQ(log.Dump().find(server), std::string::npos);
    }
}

TEST_F(SdkSettingsTest, BrokenOrOddFilesFallBackToTheEnvironment) {
    env.Set("SKYSTILT_FB_ID", "9999999999999999");
    {
        WriteSettings("{ not json");
        CapturedLog log;
        SdkSettings::Load();
        EXPECT_TRUE(log.Has(Log::Level::Error, SdkSettings::FILE_NAME));
        EXPECT_EQ(SdkSettings::FbId(), "9999999999999999");
        EXPECT_EQ(SdkSettings::AppToken(), "");
    }
    {
        WriteSettings(R"({"appToken": 42, "gaKey": null, "unknown": "x"})");
        CapturedLog log;
        SdkSettings::Load();
        EXPECT_TRUE(log.Has(Log::Level::Warning, "appToken"));
        EXPECT_EQ(SdkSettings::AppToken(), "");
        EXPECT_EQ(SdkSettings::GaKey(), "");
    }
    {
        WriteSettings(R"({"appToken": "t"})");
        ::chmod(folder.File(SdkSettings::FILE_NAME).c_str(), 0644);
        CapturedLog log;
        SdkSettings::Load();
        EXPECT_TRUE(log.Has(Log::Level::Warning, "readable by other users"));
    }
}

TEST_F(SdkSettingsTest, NothingConfiguredMeansEverythingUnset) {
    SdkSettings::Load();
    const auto& v = SdkSettings::Get();
    EXPECT_TRUE(v.configServer.empty() && v.appToken.empty() && v.fbId.empty() && v.gaKey.empty() &&
                v.gaSecret.empty());
}

}  // namespace
}  // namespace engine
