/*
 * Runs a small mixer document through AudioMixer's public calls and checks the numbers that come
 * out. A test parses the JSON, changes state with SetFloat or a snapshot's TransitionTo, then
 * reads the result back through groups or exposed parameters. Parameter changes are visible at
 * once, while a timed transition moves only as an AudioWorld runs frames, 60 to the second.
 * Volumes are in decibels with a floor of -80 and low-pass cutoffs are in hertz with a ceiling of
 * 22000. The later tests feed in broken documents and look items up by name.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Pole sits two levels below the root and is the only group with an authored volume, so a chain of
// three can be checked with plain sums. The Gameplay snapshot lists no values and therefore stands
// for the authored state, while Paused changes Music and Gameplay and leaves Pole and UI alone. A
// parameter without a property drives volume; MenuFilter names the low-pass instead.
const char* GAME_MIXER = R"({
    "groups": [{"name": "Master"},
               {"name": "Music", "parent": "Master"},
               {"name": "Gameplay", "parent": "Master"},
               {"name": "Pole", "parent": "Gameplay", "volume": -6},
               {"name": "UI", "parent": "Master"}],
    "parameters": [{"name": "Volume", "group": "Master"},
                   {"name": "MusicVol", "group": "Music"},
                   {"name": "GameplayVol", "group": "Gameplay"},
                   {"name": "UIVol", "group": "UI"},
                   {"name": "PoleVol", "group": "Pole"},
                   {"name": "MenuFilter", "group": "Music", "property": "lowpass"}],
    "snapshots": [{"name": "Gameplay"},
                  {"name": "Paused", "values": [{"group": "Music", "value": -20},
                                                {"group": "Gameplay", "value": -80},
                                                {"group": "Music", "property": "lowpass", "value": 1000}]}]})";

std::unique_ptr<AudioMixer> GameMixer() { return AudioMixer::FromJson(Json::parse(GAME_MIXER), "Master"); }

// The start value lies outside the volume range and is no value that a test expects, so a failed
// lookup can't pass for a real one. EXPECT_TRUE does not stop the test, which means the caller's
// own comparison fails as well.
float Param(AudioMixer& m, const char* name) {
    float v = 12345.0f;
    EXPECT_TRUE(m.GetFloat(name, v)) << name;
    return v;
}

TEST(AudioMixerParams, ExposedParametersDriveTheirGroupsThroughTheTree) {
    auto m = GameMixer();
    AudioMixerGroup* pole = m->FindGroup("Pole");
    ASSERT_NE(pole, nullptr);
    EXPECT_EQ(pole->GetParent(), m->FindGroup("Gameplay"));
    EXPECT_EQ(m->FindGroup("Music")->GetParent(), m->RootGroup());
    EXPECT_NEAR(pole->EffectiveGain(), AudioMixer::DecibelsToGain(-6.0f), 1e-6f);

    EXPECT_TRUE(m->SetFloat("Volume", -20.0f));
    // Decibels add up along the parent chain: -20 on Master, 0 on Gameplay and -6 on Pole give
    // -26.
    EXPECT_NEAR(pole->EffectiveGain(), AudioMixer::DecibelsToGain(-26.0f), 1e-6f);
    EXPECT_TRUE(m->SetFloat("GameplayVol", -80.0f));
    // The compare is exact because the floor counts as true zero, not as the 0.0001 that the
    // decibel formula gives for -80.
    EXPECT_EQ(pole->EffectiveGain(), 0.0f) << "-80 dB anywhere up the tree is silence";
    // UI hangs off Master, not Gameplay, so only the -20 dB reaches it: 10^(-20/20) = 0.1.
    EXPECT_NEAR(m->FindGroup("UI")->EffectiveGain(), 0.1f, 1e-6f);

    EXPECT_EQ(Param(*m, "GameplayVol"), -80.0f);
    m->SetFloat("UIVol", -500.0f);
    EXPECT_EQ(Param(*m, "UIVol"), -80.0f) << "clamped";
    m->SetFloat("MenuFilter", 50000.0f);
    EXPECT_EQ(Param(*m, "MenuFilter"), 22000.0f);

    float v = 0.0f;
    EXPECT_FALSE(m->SetFloat("NoSuchParam", 0.0f));
    EXPECT_FALSE(m->GetFloat("NoSuchParam", v));
}

TEST(AudioMixerParams, LowPassCutoffMapsToHighFrequencyGain) {
    EXPECT_EQ(AudioMixer::CutoffToGainHF(22000.0f), 1.0f);
    EXPECT_EQ(AudioMixer::CutoffToGainHF(0.0f), 0.0f);
    // 0.7071 is 1/sqrt(2), which makes 5000 Hz the half-power point of the curve.
    EXPECT_NEAR(AudioMixer::CutoffToGainHF(5000.0f), 0.7071f, 1e-3f);
    EXPECT_GT(AudioMixer::CutoffToGainHF(15000.0f), AudioMixer::CutoffToGainHF(1500.0f));
    EXPECT_GT(AudioMixer::CutoffToGainHF(1500.0f), AudioMixer::CutoffToGainHF(500.0f));
    auto m = GameMixer();
    m->SetFloat("MenuFilter", 500.0f);
    EXPECT_NEAR(m->FindGroup("Music")->EffectiveLowPassHF(), AudioMixer::CutoffToGainHF(500.0f), 1e-6f);
    // Music's filter must not leak to a sibling group, which stays fully open at 1.
    EXPECT_EQ(m->FindGroup("UI")->EffectiveLowPassHF(), 1.0f);
}

TEST(AudioMixerSnapshots, TransitionReachesItsValuesAtTheSetTime) {
    test::AudioWorld w;
    auto m = GameMixer();
    AudioMixerSnapshot* paused = m->FindSnapshot("Paused");
    ASSERT_NE(paused, nullptr);
    // The document names no startSnapshot, and the first one listed is current.
    EXPECT_EQ(m->CurrentSnapshot(), m->FindSnapshot("Gameplay"));

    paused->TransitionTo(1.0f);
    EXPECT_TRUE(m->IsTransitioning());
    // Thirty frames are half of the one-second transition. Values move linearly in their own
    // units: Music to -10 dB, Gameplay to -40 dB, and the cutoff to (22000 + 1000) / 2 = 11500 Hz.
    w.engine.RunFrames(30);
    EXPECT_NEAR(m->FindGroup("Music")->Volume(), -10.0f, 1e-3f);
    EXPECT_NEAR(m->FindGroup("Gameplay")->Volume(), -40.0f, 1e-3f);
    EXPECT_NEAR(m->FindGroup("Music")->LowPassCutoff(), 11500.0f, 0.5f);
    EXPECT_TRUE(m->IsTransitioning());
    w.engine.RunFrames(30);
    // The end values are compared exactly, so the last step has to land on the target itself and
    // not on a rounded blend.
    EXPECT_EQ(m->FindGroup("Music")->Volume(), -20.0f);
    EXPECT_EQ(m->FindGroup("Gameplay")->Volume(), -80.0f);
    EXPECT_EQ(m->FindGroup("Music")->LowPassCutoff(), 1000.0f);
    EXPECT_EQ(m->FindGroup("Pole")->Volume(), -6.0f) << "groups a snapshot does not list keep their authored value";
    EXPECT_FALSE(m->IsTransitioning());
    EXPECT_EQ(m->CurrentSnapshot(), paused);

    m->FindSnapshot("Gameplay")->TransitionTo(0.0f);
    EXPECT_EQ(m->FindGroup("Music")->Volume(), 0.0f) << "a zero-time transition is immediate";
}

TEST(AudioMixerSnapshots, ClockFollowsTheUpdateMode) {
    test::AudioWorld w;
    for (auto mode : {AudioMixer::UpdateMode::Normal, AudioMixer::UpdateMode::UnscaledTime}) {
        auto m = GameMixer();
        m->updateMode = mode;
        // With game time stopped, a Normal mixer stays at its 0 dB start, while an UnscaledTime
        // mixer gets through its 0.5 s in the 30 frames.
        Time::timeScale = 0.0f;
        m->FindSnapshot("Paused")->TransitionTo(0.5f);
        w.engine.RunFrames(30);
        // The time scale is static and outlives the mixer, so it goes back to 1 as soon as the
        // frames are done.
        Time::timeScale = 1.0f;
        EXPECT_EQ(m->FindGroup("Music")->Volume(), mode == AudioMixer::UpdateMode::Normal ? 0.0f : -20.0f);
    }
}

TEST(AudioMixerSnapshots, ScriptedParametersStayOutOfTransitionsUntilCleared) {
    test::AudioWorld w;
    auto m = GameMixer();
    // Setting a parameter from script takes it out of snapshot control. The 20 frames that follow
    // last 0.33 s, longer than the 0.2 s transition, so Gameplay has arrived at -80 while Music
    // still holds -3.
    m->SetFloat("MusicVol", -3.0f);
    m->FindSnapshot("Paused")->TransitionTo(0.2f);
    w.engine.RunFrames(20);
    EXPECT_EQ(Param(*m, "MusicVol"), -3.0f);
    EXPECT_EQ(Param(*m, "GameplayVol"), -80.0f);
    EXPECT_TRUE(m->ClearFloat("MusicVol"));
    // No frame runs after ClearFloat, so the snapshot's value has to apply at once.
    EXPECT_EQ(Param(*m, "MusicVol"), -20.0f) << "takes the current snapshot's value";
}

TEST(AudioMixerDocument, BadEntriesAreReportedAndSkipped) {
    // The capture must exist before FromJson runs, because the warnings are logged during loading.
    test::CapturedLog log;
    auto m = AudioMixer::FromJson(Json::parse(R"({
        "groups": [{"name": "Master"}, {"name": "A", "parent": "Nowhere"}, {"name": "A"},
                   {"name": "B", "parent": "C"}, {"name": "C", "parent": "B"}],
        "parameters": [{"name": "X", "group": "Missing"}, {"name": "Y", "group": "A", "property": "pitch"},
                       {"name": "Z", "group": "A"}],
        "snapshots": [{"name": "S", "values": [{"group": "Missing", "value": 1}]}],
        "startSnapshot": "S"})"),
                                  "Broken");
    EXPECT_TRUE(log.Has(Log::Level::Warning, "unknown parent Nowhere"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "repeated"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "its own ancestor"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "parameter X"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "parameter Y"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "snapshot S"));
    EXPECT_EQ(m->FindGroup("A")->GetParent(), m->RootGroup());
    // The cycle is broken: every chain reaches the root.
    for (const char* n : {"B", "C"}) {
        int steps = 0;
        // This walk ends only if the cycle between B and C was cut, otherwise it would go round
        // forever. The count includes the group itself, so the longest chain allowed is B, C and
        // the root, or the same with B and C swapped.
        for (AudioMixerGroup* g = m->FindGroup(n); g; g = g->GetParent()) ++steps;
        EXPECT_LE(steps, 3) << n;
    }
    EXPECT_TRUE(m->HasParameter("Z"));
    EXPECT_FALSE(m->HasParameter("X"));

    std::string problem;
    EXPECT_FALSE(m->Validate(problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_TRUE(GameMixer()->Validate(problem)) << problem;

    // Not even an object: an empty mixer with a root group and a default snapshot.
    auto empty = AudioMixer::FromJson(Json::array(), "Empty");
    ASSERT_NE(empty->RootGroup(), nullptr);
    EXPECT_NE(empty->CurrentSnapshot(), nullptr);
}

TEST(AudioMixerDocument, SubAssetsAreFoundByName) {
    auto m = GameMixer();
    EXPECT_EQ(m->FindSubAsset("UI"), m->FindGroup("UI"));
    EXPECT_EQ(m->FindSubAsset("Paused"), m->FindSnapshot("Paused"));
    EXPECT_EQ(m->FindSubAsset("Nope"), nullptr);
    // Only the group itself matches, not the four groups below it.
    EXPECT_EQ(m->FindMatchingGroups("Master").size(), 1u);
    EXPECT_EQ(m->FindMatchingGroups("").size(), 5u);
}

}  // namespace
}  // namespace engine
