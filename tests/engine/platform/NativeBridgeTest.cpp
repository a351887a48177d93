#include <SDL.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/MainThread.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/platform/TempDataFolder.h"

namespace engine {
namespace {

using test::CapturedLog;
using test::ScopedEnv;
using test::TempDataFolder;
using Kind = NativeBridge::VibrationCall::Kind;
using Call = NativeBridge::VibrationCall;

class NativeBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.Unset("SKYSTILT_API_LEVEL");
        env.Unset("SKYSTILT_HAS_VIBRATOR");
        // Follows the two Unset calls because the variables are read here. With them gone and the
        // new folder still empty, the profile falls back to its defaults.
        NativeBridge::LoadProfile();
        NativeBridge::ClearRecordedVibrations();
        NativeBridge::ClearRecordedDialogs();
        NativeBridge::SetHeadless(true);
        MainThread::Clear();
    }
    void TearDown() override {
        NativeBridge::ClearRecordedVibrations();
        NativeBridge::ClearRecordedDialogs();
        // Restores the answer "no", since a changed one would stay in force for later tests.
        NativeBridge::SetHeadlessDialogAnswer(false);
        MainThread::Clear();
    }

    ScopedEnv env;
    TempDataFolder folder;
};

TEST_F(NativeBridgeTest, DeviceProfileFromDefaultsFileAndEnvironment) {
    EXPECT_EQ(NativeBridge::GetStaticInt("android.os.Build$VERSION", "SDK_INT"), 33);
    EXPECT_TRUE(NativeBridge::HasVibrator());
    EXPECT_TRUE(NativeBridge::HasAmplitudeControl());

    ASSERT_TRUE(FileIo::WriteAtomic(folder.File("device-profile.json"), R"({"apiLevel": 25, "hasVibrator": true})"));
    NativeBridge::LoadProfile();
    EXPECT_EQ(NativeBridge::GetStaticInt("android.os.Build$VERSION", "SDK_INT"), 25);
    // The profile still has a vibrator, but amplitude control needs API level 26 as well.
    EXPECT_FALSE(NativeBridge::HasAmplitudeControl());

    env.Set("SKYSTILT_API_LEVEL", "27");
    env.Set("SKYSTILT_HAS_VIBRATOR", "false");
    NativeBridge::LoadProfile();
    // The variable wins over the file, which still says 25.
    EXPECT_EQ(NativeBridge::Profile().apiLevel, 27);
    EXPECT_FALSE(NativeBridge::HasVibrator());
    // Level 27 would be enough, but without a vibrator there is no amplitude to control.
    EXPECT_FALSE(NativeBridge::HasAmplitudeControl());

    CapturedLog log;
    env.Set("SKYSTILT_API_LEVEL", "27abc");
    env.Set("SKYSTILT_HAS_VIBRATOR", "maybe");
    ASSERT_TRUE(FileIo::WriteAtomic(folder.File("device-profile.json"), R"({"apiLevel": "high"})"));
    NativeBridge::LoadProfile();
    // Bad values lead back to the default of 33, not to the 27 loaded before.
    EXPECT_EQ(NativeBridge::Profile().apiLevel, 33);
    EXPECT_TRUE(NativeBridge::HasVibrator());
    // One warning for each unusable value: two variables and the level in the file.
    EXPECT_EQ(log.Count(Log::Level::Warning), 3u);

    EXPECT_EQ(NativeBridge::GetStaticInt("android.os.Build", "NOPE"), std::nullopt);
    EXPECT_TRUE(log.Has(Log::Level::Error, "android.os.Build.NOPE"));
}

TEST_F(NativeBridgeTest, VibrationsAreRecordedAsTheSimulatedDeviceAcceptsThem) {
    // Makes six calls, one for each entry of the list below and in the same order, so a case can
    // pick its expected calls by index.
    auto playAll = [] {
        NativeBridge::Vibrate(30);
        NativeBridge::VibrateOneShot(30, 60);
        NativeBridge::VibratePattern({0, 30, 30, 80}, -1);
        NativeBridge::VibrateWaveform({0, 30, 30, 80}, {0, 60, 0, 255}, -1);
        NativeBridge::VibrateWaveform({0, 40}, {}, 1);
        NativeBridge::CancelVibration();
    };
    const std::vector<Call> everything = {
        {Kind::Duration, {30}, {}, -1},           {Kind::OneShot, {30}, {60}, -1},
        {Kind::Pattern, {0, 30, 30, 80}, {}, -1}, {Kind::Waveform, {0, 30, 30, 80}, {0, 60, 0, 255}, -1},
        {Kind::Waveform, {0, 40}, {}, 1},         {Kind::Cancel, {}, {}, -1},
    };
    struct Case {
        int apiLevel;
        bool hasVibrator;
        std::vector<Call> expected;
        std::size_t errors;
    };
    const Case cases[] = {
        {26, true, everything, 0},
        {25, true, {everything[0], everything[2], everything[5]}, 3},  // no VibrationEffect before 26
        {33, false, {}, 0},
    };
    // At level 25 the one-shot and both waveforms are refused with an error each, which leaves
    // entries 0, 2 and 5. Without a vibrator nothing is recorded, and that is no error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.apiLevel);
        NativeBridge::SetProfile({c.apiLevel, c.hasVibrator});
        // The record grows across calls, so it has to be emptied for each case.
        NativeBridge::ClearRecordedVibrations();
        CapturedLog log;
        playAll();
        EXPECT_EQ(NativeBridge::RecordedVibrations(), c.expected);
        EXPECT_EQ(log.Count(Log::Level::Error), c.errors);
    }
}

TEST_F(NativeBridgeTest, VibratingWithTheControllerSubsystemUpButNoVideoIsSafe) {
    // The subsystem may be unavailable on the machine that runs the tests; the test is then
    // skipped, not failed.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    NativeBridge::VibrateOneShot(30, 60);
    NativeBridge::VibrateWaveform({0, 30}, {0, 255}, 0);
    NativeBridge::CancelVibration();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The calls must be recorded as usual even though SDL is only partly initialised.
    EXPECT_EQ(NativeBridge::RecordedVibrations().size(), 3u);
}

TEST_F(NativeBridgeTest, InvalidVibrationsAreRefusedLikeTheDevice) {
    CapturedLog log;
    NativeBridge::VibrateOneShot(30, 0);  // amplitude 0 is not allowed for a one-shot
    NativeBridge::VibrateOneShot(30, 256);
    NativeBridge::VibrateOneShot(0, 60);
    NativeBridge::VibrateWaveform({0, 30}, {0}, -1);  // one amplitude per timing
    NativeBridge::VibrateWaveform({0, 30}, {0, 300}, -1);
    // The last argument is an index into the timings, or -1 for no repeat. Two timings allow 0 and
    // 1, so 2 is out of range.
    NativeBridge::VibrateWaveform({0, 30}, {0, 60}, 2);  // repeat past the end
    NativeBridge::VibratePattern({}, -1);
    NativeBridge::VibratePattern({0, 0}, -1);
    NativeBridge::Vibrate(0);  // ignored silently, as the device does
    EXPECT_TRUE(NativeBridge::RecordedVibrations().empty());
    // The first eight calls log one error each; the ninth, with a duration of 0, adds none.
    EXPECT_EQ(log.Count(Log::Level::Error), 8u);

    NativeBridge::VibrateOneShot(30, NativeBridge::DEFAULT_AMPLITUDE);
    EXPECT_EQ(NativeBridge::RecordedVibrations().size(), 1u);
}

TEST_F(NativeBridgeTest, HeadlessDialogAnswersAtTheNextDrain) {
    for (bool answer : {true, false}) {
        NativeBridge::SetHeadlessDialogAnswer(answer);
        // Optional, so that "not answered yet" differs from the answer "no".
        std::optional<bool> got;
        NativeBridge::ShowDialog("Rate us", "Do you like it?", "Yes", "No", [&got](bool yes) { got = yes; });
        // The callback must not run inside ShowDialog, as callers rely on getting control back
        // first.
        EXPECT_FALSE(got.has_value());
        MainThread::Drain();
        EXPECT_EQ(got, answer);
    }
    ASSERT_EQ(NativeBridge::RecordedDialogs().size(), 2u);
    EXPECT_EQ(NativeBridge::RecordedDialogs()[0].message, "Do you like it?");
    EXPECT_EQ(NativeBridge::RecordedDialogs()[1].noButton, "No");
}

TEST_F(NativeBridgeTest, OnlyWebPagesOpen) {
    CapturedLog log;
    NativeBridge::OpenWebPage("https://example.com/rate");
    NativeBridge::OpenWebPage("file:///etc/passwd");
    NativeBridge::OpenWebPage("javascript:alert(1)");
    // The refused addresses are not recorded at all, and each one logs an error.
    EXPECT_EQ(NativeBridge::RecordedWebPages(), std::vector<std::string>{"https://example.com/rate"});
    EXPECT_EQ(log.Count(Log::Level::Error), 2u);
}

TEST_F(NativeBridgeTest, DefaultLocaleFollowsTheProcessLocale) {
    // The C locale names no language, so English is reported instead. Hindi passes through,
    // although DeviceInfo has no language name for it.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"hi_IN.UTF-8", "hi", "IN"}, {"de_AT", "de", "AT"}, {"C.UTF-8", "en", ""}};
    for (const auto& [lang, language, country] : cases) {
        // Both variables outrank LANG and would hide the value under test.
        env.Unset("LC_ALL");
        env.Unset("LC_MESSAGES");
        env.Set("LANG", lang);
        EXPECT_EQ(NativeBridge::DefaultLocaleLanguage(), language) << lang;
        EXPECT_EQ(NativeBridge::DefaultLocaleCountry(), country) << lang;
    }
}

}  // namespace
}  // namespace engine
