#pragma once
// Test helper: an engine fixture with no packaged content and the HTTP workers stopped after each test, and
// helpers to relaunch the SDK and read what it sent.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PublisherNativeSdk.h"
#include "engine/platform/SdkSettings.h"
#include "game/sdk/Tribbon.h"

namespace sdk::test {

class SdkFixture : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        sdkLog = std::make_unique<engine::test::CapturedLog>();
        emptyContent = DataPath() / "empty-content";
        std::filesystem::create_directories(emptyContent);
        engine::DataFolder::SetContentPath(emptyContent);
    }
    void TearDown() override {
        // The SDK lets go of its requests before the HTTP workers stop.
        engine::StaticResets::ResetAll();
        engine::HttpClient::Shutdown();
        engine::DataFolder::SetContentPath({});
        sdkLog.reset();
        EngineFixture::TearDown();
    }

    void UseServer(const std::string& baseUrl, const std::string& token) {
        engine::SdkSettings::Values values;
        values.configServer = baseUrl;
        values.appToken = token;
        engine::SdkSettings::Set(values);
    }

    /// Steps frames, sleeping a little between them, until pred holds or realSeconds of wall time passed.
    bool RunUntilRealTime(const std::function<bool()>& pred, double realSeconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }

    /// Init, then run until initialised (at most 10 s of wall time).
    bool StartSdk() {
        Tribbon::Init();
        return RunUntilRealTime([] { return Tribbon::initialized; }, 10.0);
    }

    /// A new launch of the app on the same data folder: the SDK's state and the native side start over.
    void Relaunch() {
        Tribbon::ResetForTesting();
        engine::PublisherNativeSdk::Reset();
    }

    static std::vector<engine::PublisherNativeSdk::Event> Events(const std::string& name) {
        std::vector<engine::PublisherNativeSdk::Event> out;
        for (const auto& e : engine::PublisherNativeSdk::SentEvents()) {
            if (e.eventName == name) out.push_back(e);
        }
        return out;
    }
    static int CallCount(const std::string& prefix) {
        int n = 0;
        for (const auto& c : engine::PublisherNativeSdk::Calls()) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::optional<std::string> ReadDataFile(const std::string& name) const {
        return engine::FileIo::ReadText(DataPath() / name);
    }
    void WriteDataFile(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(engine::FileIo::WriteAtomic(DataPath() / name, text));
    }

    std::vector<engine::test::CapturedLog::Line> SdkLogLines() const { return sdkLog->Lines(); }
    void ClearSdkLog() { sdkLog->Clear(); }

    std::filesystem::path emptyContent;

private:
    std::unique_ptr<engine::test::CapturedLog> sdkLog;
};

}  // namespace sdk::test
