// Records the real OpenAL Soft mix through its loopback device, rendered in step with the frame clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRecording.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

using test::ToneClip;

// Gives each test a fresh world on the loopback device with recording already on. The world is a
// member, so it outlives the clips and mixers that a test body holds as locals.
class AudioRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<test::AudioWorld>(AudioModule::Output::Loopback);
        // Skipping in SetUp also keeps the test body from running, which is why Rec() can
        // dereference the recording without a check.
        if (!world->audio.Recording()) GTEST_SKIP() << "OpenAL Soft loopback device not available";
        world->audio.SetRecording(true);
    }

    // The source belongs to its GameObject. The clip stays with the caller, who must keep it alive
    // while it plays.
    AudioSource* Source(AudioClip* clip, const char* name = "Source") {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        return s;
    }
    AudioRecording& Rec() { return *world->audio.Recording(); }

    std::unique_ptr<test::AudioWorld> world;
};

TEST_F(AudioRecordingTest, MutedGroupIsSilentWhileAnotherGroupPlaysItsTone) {
    auto mixer = AudioMixer::FromJson(Json::parse(R"({
        "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}, {"name": "Gameplay", "parent": "Master"}],
        "parameters": [{"name": "MusicVol", "group": "Music"}, {"name": "GameplayVol", "group": "Gameplay"}]})"));
    // Two different pitches let ToneLevel tell the groups apart within one mix.
    auto low = ToneClip(440, 1.0f);
    auto high = ToneClip(660, 1.0f);
    AudioSource* gameplay = Source(low.get(), "Gameplay");
    AudioSource* music = Source(high.get(), "Music");
    gameplay->outputAudioMixerGroup = mixer->FindGroup("Gameplay");
    music->outputAudioMixerGroup = mixer->FindGroup("Music");
    gameplay->loop = music->loop = true;
    mixer->SetFloat("MusicVol", -80.0f);
    gameplay->Play();
    music->Play();
    world->engine.RunFrames(30);
    // Thirty frames give 0.5 s of recording. This is an ASSERT because the time windows below make
    // sense only if that holds.
    ASSERT_NEAR(Rec().Seconds(), 0.5, 1e-3);
    EXPECT_GT(Rec().ToneLevel(440, 0.05, 0.5), 0.2) << "the gameplay tone is in the mix";
    EXPECT_LT(Rec().ToneLevel(660, 0.05, 0.5), 1e-4) << "the muted music group adds nothing";

    // Only the muted group: the mix is digital silence.
    gameplay->Stop();
    // Clearing drops the earlier tone and starts the recording's time again at zero, so the peak
    // covers only the 12 frames after Stop.
    Rec().Clear();
    world->engine.RunFrames(12);
    // Music is still looping here, so exact zero shows that a muted voice adds not even rounding
    // noise.
    EXPECT_EQ(Rec().Peak(0.0, Rec().Seconds()), 0.0);

    // No new Play is needed: the voice kept running while muted and is heard again once the group
    // is back at 0 dB.
    mixer->SetFloat("MusicVol", 0.0f);
    Rec().Clear();
    world->engine.RunFrames(12);
    EXPECT_GT(Rec().ToneLevel(660, 0.02, 0.2), 0.2);
}

TEST_F(AudioRecordingTest, PitchTwoHalvesTheRecordedLength) {
    auto clip = ToneClip(440, 0.5f);
    AudioSource* s = Source(clip.get());
    s->Play();
    // One second is twice the clip's length, so the last sound found marks the end of the clip and
    // not the end of the recording.
    world->engine.RunFrames(60);
    const double normal = Rec().LastSoundAt(0.01);
    EXPECT_NEAR(normal, 0.5, 0.01);

    Rec().Clear();
    // At pitch 2 the clip lasts 0.5 / 2 = 0.25 s and the 440 Hz tone is heard at 880 Hz.
    s->pitch = 2.0f;
    s->Play();
    world->engine.RunFrames(60);
    EXPECT_NEAR(Rec().LastSoundAt(0.01), 0.25, 0.01);
    EXPECT_GT(Rec().ToneLevel(880, 0.02, 0.2), 0.2) << "and doubles the frequency";
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioRecordingTest, LowPassParameterCutsHighFrequencies) {
    if (!world->audio.Backend().HasLowPassFilter()) GTEST_SKIP() << "no EFX";
    auto mixer = AudioMixer::FromJson(Json::parse(R"({
        "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}],
        "parameters": [{"name": "MenuFilter", "group": "Music", "property": "lowpass"}]})"));
    auto bright = ToneClip(8000, 1.0f);
    AudioSource* s = Source(bright.get());
    s->outputAudioMixerGroup = mixer->FindGroup("Music");
    s->loop = true;
    s->Play();
    world->engine.RunFrames(12);
    // The unfiltered level serves as the reference, so the check below doesn't depend on how loud
    // the device renders the tone.
    const double open = Rec().ToneLevel(8000, 0.05, 0.2);
    // The cutoff changes under a playing voice, so the filter has to be updated without a restart.
    mixer->SetFloat("MenuFilter", 500.0f);
    Rec().Clear();
    world->engine.RunFrames(12);
    const double filtered = Rec().ToneLevel(8000, 0.05, 0.2);
    EXPECT_GT(open, 0.2);
    EXPECT_LT(filtered, open * 0.25);
}

TEST_F(AudioRecordingTest, ThreeDimensionalSoundIsPannedAndAttenuated) {
    GameObject::Create("Listener")->AddComponent<AudioListener>();
    auto clip = ToneClip(440, 1.0f, 2);  // a stereo clip is played as its mono downmix in 3D
    AudioSource* s = Source(clip.get());
    s->spatialBlend = 1.0f;
    s->loop = true;
    s->GetTransform().SetPosition({4, 0, 0});
    s->Play();
    world->engine.RunFrames(12);
    const auto& samples = Rec().Samples();
    double left = 0.0, right = 0.0;
    // Samples are interleaved left and right, and the bound keeps i + 1 inside the buffer. The
    // sums are energies, so a factor of 4 means twice the amplitude.
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        left += samples[i] * samples[i];
        right += samples[i + 1] * samples[i + 1];
    }
    EXPECT_GT(right, left * 4.0) << "a source on the right is louder on the right";
    // Saved before Clear wipes the recording. Both positions lie in the same direction, so panning
    // cancels out of the ratio and only distance is left: 4 / 1 = 4.
    const double far = Rec().Rms();
    s->GetTransform().SetPosition({1, 0, 0});
    Rec().Clear();
    world->engine.RunFrames(12);
    EXPECT_NEAR(Rec().Rms() / far, 4.0, 0.2) << "logarithmic roll-off: a quarter of the distance, four times the level";
}

TEST_F(AudioRecordingTest, RecordingWritesAReadableWav) {
    auto clip = ToneClip(440, 0.2f);
    Source(clip.get())->Play();
    world->engine.RunFrames(6);
    const test::ScratchDir scratch("skystilt-recording");
    const auto path = scratch.File("recording.wav");
    ASSERT_TRUE(Rec().WriteWav(path));
    auto back = AudioClip::LoadFile(path);
    ASSERT_NE(back, nullptr);
    // The device mix has two channels whatever clip was played.
    EXPECT_EQ(back->Channels(), 2);
    // The clip counts samples per channel, so it is compared with the recording's frames and not
    // with its interleaved sample count.
    EXPECT_EQ(back->Samples(), static_cast<int>(Rec().Frames()));
}

}  // namespace
}  // namespace engine
