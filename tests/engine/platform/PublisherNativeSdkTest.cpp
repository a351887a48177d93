#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/MainThread.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/PublisherNativeSdk.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/platform/SdkSettings.h"
#include "engine/platform/TempDataFolder.h"

namespace engine {
namespace {

using test::ScopedEnv;
using test::TempDataFolder;

class PublisherNativeSdkTest : public ::testing::Test {
protected:
    void SetUp() override { StaticResets::ResetAll(); }
    void TearDown() override { StaticResets::ResetAll(); }
    std::string EventsFile() const {
        return FileIo::ReadText(folder.File(PublisherNativeSdk::EVENTS_FILE_NAME)).value_or("");
    }

    TempDataFolder folder;
};

TEST_F(PublisherNativeSdkTest, EachEventIsOneJsonLineWithItsTenNamedArguments) {
    PublisherNativeSdk::SendEvent("level_start", 3, 0, "", "0.1.0", "Desktop x86_64", "abc123", "", "Linux 6.1", "");
    PublisherNativeSdk::SendEvent("ping", 3, 0, "", "0.1.0", "Desktop x86_64", "abc123", "", "Linux 6.1", "[59,60,58]");
    PublisherNativeSdk::SendEvent("velmora_exception", 3, 2, R"({"scene":"Game","exception":"x\"y\nz"})", "0.1.0",
                                  "Desktop x86_64", "abc123", "", "Linux 6.1", "");

    const std::string text = EventsFile();
    const std::string firstLine = text.substr(0, text.find('\n') + 1);
    EXPECT_EQ(firstLine,
              R"({"eventName":"level_start","level":3,"stage":0,"context":"","appVersion":"0.1.0",)"
              R"("device":"Desktop x86_64","deviceId":"abc123","deviceIDFA":"","deviceOS":"Linux 6.1","fps":""})"
              "\n");
    std::vector<nlohmann::json> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(nlohmann::json::parse(text.substr(start, end - start)));
    }
    EXPECT_EQ(start, text.size());  // every line ends with a newline
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["fps"], "[59,60,58]");
    EXPECT_EQ(lines[2]["stage"], 2);
    EXPECT_EQ(nlohmann::json::parse(lines[2]["context"].get<std::string>())["exception"], "x\"y\nz");

    ASSERT_EQ(PublisherNativeSdk::SentEvents().size(), 3u);
    EXPECT_EQ(PublisherNativeSdk::SentEvents()[1].fps, "[59,60,58]");
    EXPECT_EQ(PublisherNativeSdk::SentEvents()[2].level, 3);
}

TEST_F(PublisherNativeSdkTest, AFullDiskDropsTheWholeLineAndATornLineStaysAlone) {
    auto send = [](const char* name) {
        PublisherNativeSdk::SendEvent(name, 1, 0, "", "0.1.0", "Desktop", "id", "", "Linux", "");
    };
    send("first");
    const std::string before = EventsFile();
    // The file may grow only a few bytes: the next line is cut off mid-way, as on a full disk.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = before.size() + 10;
    ::setrlimit(RLIMIT_FSIZE, &tight);
    send("dropped");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(EventsFile(), before);

    // A line torn by a crash of an earlier run does not swallow the next one.
    std::ofstream(folder.File(PublisherNativeSdk::EVENTS_FILE_NAME), std::ios::app) << R"({"eventName":"tor)";
    send("after");
    const std::string text = EventsFile();
    const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_EQ(nlohmann::json::parse(last, nullptr, false).value("eventName", ""), "after") << text;
}

TEST_F(PublisherNativeSdkTest, SecretsNeverReachTheEventsFileOrTheRecord) {
    const std::string token = "eyJhbGciOiJIUzI1NiJ9.eyJnYW1lIjoyOTl9.c2lnbmF0dXJl";
    const std::string gaSecret = "0123456789abcdef0123456789abcdef01234567";
    const std::string settingsSecret = "settings-only-secret-value";
    SdkSettings::Set({"", "", "", "", settingsSecret});

    PublisherNativeSdk::Init(token, "299");
    PublisherNativeSdk::InitializeGameAnalytics("0123456789abcdef0123456789abcdef", gaSecret, "0.1.0");
    PublisherNativeSdk::InitializeFB();
    PublisherNativeSdk::SendEvent("velmora_exception", 0, 0, "Authorization: Bearer " + token + " / " + gaSecret,
                                  "0.1.0", "d", "id", "", "os", settingsSecret);

    const std::string text = EventsFile();
    for (const std::string& secret : {token, gaSecret, settingsSecret}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
    EXPECT_NE(text.find("Bearer [redacted] / [redacted]"), std::string::npos) << text;
    EXPECT_EQ(PublisherNativeSdk::SentEvents().at(0).fps, "[redacted]");
    EXPECT_TRUE(PublisherNativeSdk::InitCalledWithToken());
    EXPECT_EQ(PublisherNativeSdk::Calls(),
              (std::vector<std::string>{"Init(299)", "initializeGameAnalytics(0.1.0)", "initializeFB()"}));
}

TEST_F(PublisherNativeSdkTest, AdvertisingLookupEndsAtTheNextDrainWithAnEmptyIdentifier) {
    EXPECT_FALSE(PublisherNativeSdk::CheckIdfa());
    PublisherNativeSdk::DetermineAdvertisingInfo();
    EXPECT_TRUE(PublisherNativeSdk::CheckIdfa());
    MainThread::Drain();
    EXPECT_FALSE(PublisherNativeSdk::CheckIdfa());
    EXPECT_EQ(PublisherNativeSdk::Idfa(), "");

    PublisherNativeSdk::SetAdvertisingIdForTesting("idfa-1");
    PublisherNativeSdk::DetermineAdvertisingInfo();
    EXPECT_EQ(PublisherNativeSdk::Idfa(), "");
    MainThread::Drain();
    EXPECT_EQ(PublisherNativeSdk::Idfa(), "idfa-1");

    PublisherNativeSdk::DetermineAdvertisingInfo();
    PublisherNativeSdk::Reset();  // a lookup in flight does not outlive a reset
    MainThread::Drain();
    EXPECT_FALSE(PublisherNativeSdk::CheckIdfa());
    EXPECT_EQ(PublisherNativeSdk::Idfa(), "");
}

}  // namespace
}  // namespace engine
