// The haptic service as the device sees it: which calls each haptic type makes below and from API level
// 26, the global switch, delayed vibrations on game time, cancel, malformed patterns and the API-level parse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/NativeBridge.h"
#include "game/haptics/AnimatorEvents.h"
#include "game/haptics/Vibration.h"
#include "game/haptics/VibrationEffects.h"
#include "game/haptics/VibrationManager.h"

namespace {

using Call = engine::NativeBridge::VibrationCall;
using Kind = Call::Kind;

// Tests start at API level 33 with an empty call record. A test that needs another level calls
// UseApiLevel itself, and that also drops whatever was recorded before.
class VibrationTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseApiLevel(33);
    }
    static void UseApiLevel(int level) {
        // The profile goes in before the version reset, so a level read again after the reset
        // comes from the new profile. Without the reset, a level remembered from an earlier case
        // could decide the rendering.
        engine::NativeBridge::SetProfile({.apiLevel = level, .hasVibrator = true});
        VibrationManager::ResetSdkVersion();
        engine::NativeBridge::ClearRecordedVibrations();
    }
    // This is a reference to the live record, not a copy. A test that wants to know what one frame
    // added must save the size first, and clearing the record empties what the reference shows.
    static const std::vector<Call>& Calls() { return engine::NativeBridge::RecordedVibrations(); }
};

TEST_F(VibrationTest, HapticTypesPlayTheirRenderingForTheApiLevel) {
    struct Case {
        HapticTypes type;
        int apiLevel;
        std::vector<Call> want;
    };
    // A wanted call lists kind, timings, amplitudes and repeat index, where -1 means no repeat.
    // Timings alternate wait and buzz, starting with a wait: Success waits 0 ms, buzzes 30, pauses
    // 30 and buzzes 80, with strengths 60 and 255 in the buzz slots and 0 in the waits. Levels 25
    // and 26 sit on either side of the change, so the same timings lose their amplitudes below 26.
    // None and the out-of-range value 42 must produce no call.
    const std::vector<Case> cases = {
        {HapticTypes::Selection, 25, {{Kind::Duration, {30}, {}, -1}}},
        {HapticTypes::Selection, 26, {{Kind::OneShot, {30}, {60}, -1}}},
        {HapticTypes::Success, 25, {{Kind::Pattern, {0, 30, 30, 80}, {}, -1}}},
        {HapticTypes::Success, 26, {{Kind::Waveform, {0, 30, 30, 80}, {0, 60, 0, 255}, -1}}},
        {HapticTypes::Warning, 33, {{Kind::Waveform, {0, 80, 30, 40}, {0, 255, 0, 120}, -1}}},
        {HapticTypes::Failure,
         33,
         {{Kind::Waveform, {0, 40, 30, 40, 30, 80, 30, 30}, {0, 120, 0, 120, 0, 255, 0, 60}, -1}}},
        {HapticTypes::LightImpact, 33, {{Kind::Waveform, {0, 30}, {0, 60}, -1}}},
        {HapticTypes::MediumImpact, 33, {{Kind::Waveform, {0, 40}, {0, 120}, -1}}},
        {HapticTypes::HeavyImpact, 24, {{Kind::Pattern, {0, 80}, {}, -1}}},
        {HapticTypes::None, 33, {}},
        {static_cast<HapticTypes>(42), 33, {}},
    };
    for (const Case& c : cases) {
        // Setting the level also clears the record, so each comparison sees the calls of one case
        // alone.
        UseApiLevel(c.apiLevel);
        Vibration::Vibrate(c.type, false);
        EXPECT_EQ(Calls(), c.want) << "type " << static_cast<int>(c.type) << " at API " << c.apiLevel;
    }
}

TEST_F(VibrationTest, FacadeFormsReachTheDeviceOnlyWhileEnabledExceptCancel) {
    // The braces around 120 give it the 64-bit type that selects the milliseconds overload.
    const std::vector<std::pair<std::string, std::function<void()>>> forms = {
        {"default", [] { Vibration::Vibrate(); }},
        {"milliseconds", [] { Vibration::Vibrate(std::int64_t{120}); }},
        {"typed", [] { Vibration::Vibrate(HapticTypes::MediumImpact, false); }},
        {"pattern",
         [] {
             Vibration::Vibrate(Vibration::VibrationPattern(0, {100, 200}, {50, 50}, -1));
         }},
        {"impact", [] { Vibration::Impact(IosTapticFeedback::ImpactFeedback::Heavy); }},
        {"notification", [] { Vibration::Notification(IosTapticFeedback::NotificationFeedback::Error); }},
        {"selection", [] { Vibration::SelectionUpdate(); }},
    };
    for (bool enabled : {true, false}) {
        for (const auto& [name, play] : forms) {
            // The switch is set and the record cleared before every form, so a count of 1 or 0
            // belongs to that form alone.
            Vibration::enabled = enabled;
            engine::NativeBridge::ClearRecordedVibrations();
            play();
            EXPECT_EQ(Calls().size(), enabled ? 1u : 0u) << name << (enabled ? " enabled" : " disabled");
        }
    }
    // Cancel has to pass while the switch is off; otherwise a vibration already running when the
    // player turns haptics off could not be stopped.
    Vibration::enabled = false;
    engine::NativeBridge::ClearRecordedVibrations();
    Vibration::Cancel();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, Kind::Cancel);
}

TEST_F(VibrationTest, DefaultMillisecondsAndPatternFormsPlayWhatTheyAreGiven) {
    Vibration::Vibrate();
    Vibration::Vibrate(std::int64_t{120});
    // The pattern is flattened as the delay followed by pairs from the two lists: 0, then 100 and
    // 50, then 200 and 60. It carries no amplitudes, so even at level 33 the waveform has an empty
    // amplitude list, and repeat index 1 is passed through unchanged.
    Vibration::Vibrate(Vibration::VibrationPattern(0, {100, 200}, {50, 60}, 1));
    Vibration::Impact(IosTapticFeedback::ImpactFeedback::Light);
    Vibration::Notification(IosTapticFeedback::NotificationFeedback::Success);
    const std::vector<Call> want = {
        {Kind::Duration, {40}, {}, -1},
        {Kind::Duration, {120}, {}, -1},
        {Kind::Waveform, {0, 100, 50, 200, 60}, {}, 1},
        {Kind::Waveform, {0, 30}, {0, 60}, -1},
        {Kind::Waveform, {0, 30, 30, 80}, {0, 60, 0, 255}, -1},
    };
    EXPECT_EQ(Calls(), want);
    // With lists of unequal length the pairing stops at the shorter one: 100 is paired with 50,
    // and 200 is dropped because it has no partner.
    EXPECT_EQ(Vibration::VibrationPattern(0, {100, 200}, {50}, -1).ToPattern(),
              (std::vector<std::int64_t>{0, 100, 50}));
    // The single-value form makes one pair after the delay. The final 0 is the repeat index and
    // does not appear among the timings.
    EXPECT_EQ(Vibration::VibrationPattern(5, 10, 20, 0).ToPattern(), (std::vector<std::int64_t>{5, 10, 20}));
}

TEST_F(VibrationTest, MalformedPatternsAreRefusedWithOneLineAndNothingReachesTheDevice) {
    struct Case {
        std::string name;
        std::vector<std::int64_t> timings;
        std::vector<int> amplitudes;
        bool withAmplitudes;
        int repeat;
    };
    // Each entry breaks one rule. A lone delay contains no buzz, three timings do not match two
    // amplitudes, 300 is above the highest amplitude 255, and repeat index 2 lies past the last of
    // two timings. The last two are well formed but far too long: 5000 segments, or one segment of
    // a billion milliseconds, which is over eleven days.
    const std::vector<Case> cases = {
        {"empty", {}, {}, false, -1},
        {"delay only", {0}, {}, false, -1},
        {"negative", {0, -30}, {}, false, -1},
        {"all zero", {0, 0, 0}, {}, false, -1},
        {"amplitude count", {0, 30, 30}, {0, 60}, true, -1},
        {"amplitude range", {0, 30}, {0, 300}, true, -1},
        {"repeat outside", {0, 30}, {}, false, 2},
        {"thousands", std::vector<std::int64_t>(5000, 10), {}, false, -1},
        {"huge segment", {0, 1'000'000'000}, {}, false, -1},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case makes the count of one error line apply to that case only.
        engine::test::CapturedLog log;
        engine::NativeBridge::ClearRecordedVibrations();
        // A separate flag picks the overload, so the cases without amplitudes test the call that
        // takes none and not a call with an empty list.
        if (c.withAmplitudes)
            VibrationManager::AndroidVibrate(c.timings, c.amplitudes, c.repeat);
        else
            VibrationManager::AndroidVibrate(c.timings, c.repeat);
        EXPECT_TRUE(Calls().empty()) << c.name;
        EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u) << c.name;
    }
}

TEST_F(VibrationTest, DelayedVibrationsFireOnGameTimeAndCheckTheSwitchWhenCalled) {
    engine::GameObject* host = engine::GameObject::Create("Host");
    auto* events = host->AddComponent<AnimatorEvents>();
    Vibration::VibrateDelayed(0.5f, *events);
    Vibration::VibrateDelayed(std::int64_t{70}, 1.0f, *events);
    Vibration::VibrateDelayed(HapticTypes::HeavyImpact, 1.5f, *events, false);
    // Three vibrations are already scheduled when the switch goes off, and the fourth is requested
    // while it is off. The switch is on again before any frame runs, so a fourth entry in the
    // fired list would mean the request was kept and not refused.
    Vibration::enabled = false;
    Vibration::VibrateDelayed(0.1f, *events);  // refused now, never fires
    Vibration::enabled = true;

    std::vector<std::pair<double, Call>> fired;
    // The last delay is 1.5 s, so 120 frames are enough as long as a frame step is longer than
    // 12.5 ms. Comparing the record size around each single frame ties a call to the game time at
    // which it was made.
    for (int frame = 0; frame < 120; ++frame) {
        const std::size_t before = Calls().size();
        RunFrames(1);
        for (std::size_t i = before; i < Calls().size(); ++i) fired.emplace_back(engine::Time::time, Calls()[i]);
    }
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0].second, (Call{Kind::Duration, {40}, {}, -1}));
    EXPECT_EQ(fired[1].second, (Call{Kind::Duration, {70}, {}, -1}));
    EXPECT_EQ(fired[2].second, (Call{Kind::Waveform, {0, 80}, {0, 255}, -1}));
    // A delay can only end on a frame boundary, so the tolerance is one and a half frames and not
    // a fixed time.
    const double frame = engine::Time::deltaTime;
    EXPECT_NEAR(fired[0].first, 0.5, 1.5 * frame);
    EXPECT_NEAR(fired[1].first, 1.0, 1.5 * frame);
    EXPECT_NEAR(fired[2].first, 1.5, 1.5 * frame);
}

TEST_F(VibrationTest, RailGrindingTicksEveryNineOrTenFramesWhileOnAndNothingWhenSwitchedOff) {
    engine::GameObject* host = engine::GameObject::Create("VibrationEffects");
    auto* effects = host->AddComponent<VibrationEffects>();
    // One frame runs first so that the component is past its start-up before grinding is switched
    // on.
    RunFrames(1);
    for (bool enabled : {true, false}) {
        Vibration::enabled = enabled;
        engine::NativeBridge::ClearRecordedVibrations();
        effects->SetRailGrindingEnabled(true);
        std::vector<int> tickFrames;
        for (int frame = 0; frame < 60; ++frame) {
            const std::size_t before = Calls().size();
            RunFrames(1);
            if (Calls().size() > before) tickFrames.push_back(frame);
        }
        effects->SetRailGrindingEnabled(false);
        if (!enabled) {
            EXPECT_TRUE(tickFrames.empty());
            continue;
        }
        // Six is the least the allowed gaps can give: at ten frames apart the ticks fall on 0, 10,
        // 20, 30, 40 and 50, and at nine apart there are seven, ending on 54.
        ASSERT_GE(tickFrames.size(), 6u);
        EXPECT_EQ(tickFrames.front(), 0) << "the first tick comes at once";
        for (std::size_t i = 1; i < tickFrames.size(); ++i) {
            const int gap = tickFrames[i] - tickFrames[i - 1];
            EXPECT_TRUE(gap == 9 || gap == 10) << "gap " << gap << " before tick " << i;
        }
        // Thirty more frames would hold about three further ticks if grinding had not really
        // stopped.
        const std::size_t ticks = Calls().size();
        RunFrames(30);
        EXPECT_EQ(Calls().size(), ticks) << "ticks stop when grinding ends";
    }
}

TEST_F(VibrationTest, AnimationEventsVibrateThroughTheFacade) {
    engine::GameObject* host = engine::GameObject::Create("Animated");
    auto* events = host->AddComponent<AnimatorEvents>();
    events->SimpleVibration();
    events->ImpactVibration(2);
    events->NotificationVibration(1);
    events->ImpactVibration(7);
    // The integer arguments select the feedback: impact 2 gives the heavy rendering and
    // notification 1 the warning one. Impact 7 is outside the range and adds nothing, which is why
    // four events leave three calls.
    const std::vector<Call> want = {
        {Kind::Duration, {40}, {}, -1},
        {Kind::Waveform, {0, 80}, {0, 255}, -1},
        {Kind::Waveform, {0, 80, 30, 40}, {0, 255, 0, 120}, -1},
    };
    EXPECT_EQ(Calls(), want);
}

TEST(VibrationManagerTest, ApiLevelIsReadAfterTheFirstDashOfTheSystemDescription) {
    // A space after the dash is accepted and three digits are read whole. The Linux text has
    // digits after its first dash and still yields -1, so a dash followed by digits is not enough
    // to count as a level. Text without a usable number also gives -1.
    const std::vector<std::pair<std::string, int>> cases = {
        {"Android OS 10 / API-29 (QKQ1/V12)", 29},
        {"Android OS 7.1 / API-25", 25},
        {"Android OS 14 / API- 34", 34},
        {"Android OS 14 / API-100", 100},
        {"Linux 6.1.0-18-amd64", -1},
        {"no dash here", -1},
        {"API-", -1},
        {"API-x29", -1},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(VibrationManager::ParseSdkVersion(text), want) << text;
    engine::NativeBridge::SetProfile({.apiLevel = 27, .hasVibrator = true});
    EXPECT_EQ(VibrationManager::ParseSdkVersion(engine::NativeBridge::OperatingSystemDescription()), 27)
        << "the desktop stand-in describes itself as a device would";
    // This test runs without the fixture, so it puts the default profile back itself; otherwise
    // level 27 could leak into whatever runs next.
    engine::NativeBridge::SetProfile({});
}

}  // namespace
