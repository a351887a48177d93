/*
 * Plays generated tones through AudioSource and checks position, playing state, voice count and
 * gain as frames go by. A test sets up a world or a bare Engine, then a clip, then a source on its
 * own GameObject, and steps time with RunFrames at 60 frames a second. Gain and direction are
 * worked out during a frame, so the tests run one after a change before they read the result.
 * Time::timeScale, AudioListener::volume and AudioListener::pause are static, and a test that
 * changes one puts it back.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

using test::AudioWorld;
using test::ToneClip;

// Turning playOnAwake off leaves the start to the test's own Play call. The source only points at
// the clip: the caller owns it and must keep it alive, unless its loss is what is being tested.
AudioSource* MakeSource(AudioClip* clip, const char* name = "Source") {
    auto* go = GameObject::Create(name);
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    return s;
}

/// Seconds of frames until the source stops playing (or `limit`).
float PlayingSeconds(AudioWorld& w, AudioSource* s, float limit = 5.0f) {
    // Measured in unscaled time, because sound does not follow the game's time scale. A source
    // that never stops gives a result near the limit, so the caller's check fails instead of
    // hanging.
    const double start = Time::unscaledTime;
    w.engine.RunUntil([s] { return !s->IsPlaying(); }, limit);
    return static_cast<float>(Time::unscaledTime - start);
}

TEST(AudioSourcePlayback, ClockEndsTheClipAndCallsBackOnce) {
    AudioWorld w;
    auto clip = ToneClip(440, 0.5f);
    AudioSource* s = MakeSource(clip.get());
    // A count rather than a flag, so that a second callback in the later frames would show.
    int finished = 0;
    s->onFinished = [&finished](AudioSource&) { ++finished; };
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    w.engine.RunFrames(15);
    // Fifteen frames at 60 a second are 0.25 s, half of the clip.
    EXPECT_NEAR(s->GetTime(), 0.25f, 1e-3f);
    EXPECT_TRUE(s->IsPlaying());
    // That makes 31 frames, or 0.517 s, one frame more than the clip needs. Reaching the end also
    // puts the position back to 0.
    w.engine.RunFrames(16);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->GetTime(), 0.0f);
    EXPECT_EQ(finished, 1);
    w.engine.RunFrames(10);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(w.audio.Backend().ActiveVoices(), 0);
}

TEST(AudioSourcePlayback, PitchScalesPlayingTime) {
    struct Case {
        float pitch;
        float expectedSeconds;
    };
    // The expected time is the one-second length divided by the pitch, so pitch 0.5 takes 2 s.
    for (const Case& c : {Case{1.0f, 1.0f}, Case{2.0f, 0.5f}, Case{0.5f, 2.0f}}) {
        SCOPED_TRACE(c.pitch);
        AudioWorld w;
        auto clip = ToneClip(440, 1.0f);
        AudioSource* s = MakeSource(clip.get());
        s->pitch = c.pitch;
        s->Play();
        // The end is noticed only on a frame, so the result may be off by one frame.
        EXPECT_NEAR(PlayingSeconds(w, s), c.expectedSeconds, 1.0f / 60.0f + 1e-4f);
    }
}

TEST(AudioSourcePlayback, GameTimeScaleDoesNotSlowSoundButPitchZeroHoldsIt) {
    AudioWorld w;
    auto clip = ToneClip(440, 1.0f);
    AudioSource* s = MakeSource(clip.get());
    s->Play();
    Time::timeScale = 0.0f;
    w.engine.RunFrames(30);
    // Game time stands still, yet the 30 frames move the sound on by 0.5 s.
    EXPECT_NEAR(s->GetTime(), 0.5f, 1e-3f);
    s->pitch = 0.0f;
    w.engine.RunFrames(30);
    EXPECT_TRUE(s->IsPlaying());
    // The extra frame of tolerance allows for one more step at the old pitch before the hold takes
    // effect.
    EXPECT_NEAR(s->GetTime(), 0.5f, 1.0f / 60.0f + 1e-3f);
    Time::timeScale = 1.0f;
}

TEST(AudioSourcePlayback, LoopNeverEndsAndStopResets) {
    AudioWorld w;
    auto clip = ToneClip(440, 0.2f);
    AudioSource* s = MakeSource(clip.get());
    s->loop = true;
    int finished = 0;
    s->onFinished = [&finished](AudioSource&) { ++finished; };
    s->Play();
    // Two seconds are ten passes of the 0.2 s clip. The position has to wrap on each pass, which
    // is why it stays below the clip's length.
    w.engine.RunFrames(120);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_LT(s->GetTime(), 0.2f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->GetTime(), 0.0f);
    EXPECT_EQ(finished, 0) << "Stop is not an end of clip";
}

TEST(AudioSourcePlayback, PauseKeepsPositionAndTimeSetBeforePlayIsTheStart) {
    AudioWorld w;
    auto clip = ToneClip(440, 1.0f);
    AudioSource* s = MakeSource(clip.get());
    // A position set while stopped is kept for the next Play, so six frames later the source is at
    // 0.25 + 0.1 = 0.35.
    s->SetTime(0.25f);
    s->Play();
    w.engine.RunFrames(6);
    EXPECT_NEAR(s->GetTime(), 0.35f, 1e-3f);
    s->Pause();
    // A paused source does not count as playing, so IsPaused is what tells it from a stopped one.
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->IsPaused());
    w.engine.RunFrames(30);
    EXPECT_NEAR(s->GetTime(), 0.35f, 1e-3f);
    s->UnPause();
    w.engine.RunFrames(6);
    EXPECT_TRUE(s->IsPlaying());
    // 0.35 + 0.1 = 0.45: the 30 frames spent paused add nothing.
    EXPECT_NEAR(s->GetTime(), 0.45f, 1e-3f);
}

TEST(AudioSourcePlayback, OneShotsOverlapTheClipAndStopWithIt) {
    AudioWorld w;
    auto music = ToneClip(440, 2.0f);
    auto blip = ToneClip(880, 0.1f);
    AudioSource* s = MakeSource(music.get());
    s->loop = true;  // loop applies to the clip, never to one-shots
    s->Play();
    s->PlayOneShot(blip.get(), 0.5f);
    s->PlayOneShot(blip.get());
    // One voice for the clip and one for each of the two one-shots.
    EXPECT_EQ(w.audio.Backend().ActiveVoices(), 3);
    // Twelve frames are 0.2 s, twice the length of the blip.
    w.engine.RunFrames(12);
    EXPECT_EQ(w.audio.Backend().ActiveVoices(), 1) << "one-shots end on their own";
    s->PlayOneShot(blip.get());
    // No frame has run since the last one-shot began, so it is Stop that ends it.
    s->Stop();
    EXPECT_EQ(w.audio.Backend().ActiveVoices(), 0);

    // A one-shot alone counts as playing.
    s->PlayOneShot(blip.get());
    EXPECT_TRUE(s->IsPlaying());
    w.engine.RunFrames(12);
    EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioSourceLifecycle, EnableFollowsPlayOnAwakeAndDisableStops) {
    AudioWorld w;
    auto clip = ToneClip(440, 1.0f);
    // The last argument creates the object inactive, so the clip and loop flag are in place before
    // SetActive lets playOnAwake act.
    auto* go = GameObject::Create("Engine", nullptr, false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = clip.get();
    s->loop = true;
    EXPECT_FALSE(s->IsPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->IsPlaying()) << "playOnAwake starts it when the object becomes active";
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
    s->SetEnabled(true);
    EXPECT_TRUE(s->IsPlaying());

    test::CapturedLog log;
    go->SetActive(false);
    // The component is still enabled here, but its object is not active. Play then logs a warning
    // and starts nothing.
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(log.Has(Log::Level::Warning, "disabled audio source"));
}

TEST(AudioSourceLifecycle, DestroyedClipOrSourceFreesTheVoice) {
    AudioWorld w;
    auto clip = ToneClip(440, 1.0f);
    AudioSource* s = MakeSource(clip.get());
    s->Play();
    // The clip goes away under a playing voice, and the source has stopped by the end of the next
    // frame.
    clip.reset();
    w.engine.RunFrames(1);
    EXPECT_FALSE(s->IsPlaying());

    auto other = ToneClip(440, 1.0f);
    AudioSource* t = MakeSource(other.get());
    t->Play();
    EXPECT_EQ(w.audio.Backend().ActiveVoices(), 1);
    // Destroying the object has to free the voice at once, without waiting for a frame.
    DestroyImmediate(&t->GetGameObject());
    EXPECT_EQ(w.audio.Backend().ActiveVoices(), 0);
    // A last frame makes sure that updating still works once the source is gone.
    w.engine.RunFrames(1);
}

TEST(AudioSourceLifecycle, FinishedCallbackMayDestroyTheSource) {
    AudioWorld w;
    auto clip = ToneClip(440, 0.05f);
    AudioSource* a = MakeSource(clip.get(), "A");
    AudioSource* b = MakeSource(clip.get(), "B");
    // A Ref turns false when its object is destroyed, so it can still be tested when the raw
    // pointer b no longer can.
    Ref<GameObject> goB = &b->GetGameObject();
    int calls = 0;
    // Both sources share a clip of three frames and so end in the same frame. The count stays at 1
    // only if a is handled first and b is then passed over; with b first it would reach 2.
    a->onFinished = [&calls, b](AudioSource&) {
        ++calls;
        DestroyImmediate(&b->GetGameObject());
    };
    b->onFinished = [&calls](AudioSource&) { ++calls; };
    a->Play();
    b->Play();
    w.engine.RunFrames(5);
    EXPECT_EQ(calls, 1) << "a destroyed source gets no callback";
    EXPECT_FALSE(goB);
}

TEST(AudioSourceMixing, WithoutAModuleANullOneIsMadeOnDemand) {
    // A bare Engine has no audio module of its own, unlike AudioWorld, so Play has to bring one
    // into being.
    Engine engine;
    auto clip = ToneClip(440, 0.5f);
    AudioSource* s = MakeSource(clip.get());
    s->Play();
    ASSERT_NE(AudioModule::Current(), nullptr);
    EXPECT_TRUE(s->IsPlaying());
    engine.RunFrames(40);
    EXPECT_FALSE(s->IsPlaying());

    // An explicit module made later takes the playing sounds over.
    s->loop = true;
    s->Play();
    engine.RunFrames(6);
    // Declared after the engine, this module is destroyed before it, so it has to be removed again
    // at the end of the test.
    AudioModule explicitModule(AudioModule::Settings{AudioModule::Output::Null, {}, 48000});
    engine.AddModule(&explicitModule);
    EXPECT_EQ(AudioModule::Current(), &explicitModule);
    EXPECT_TRUE(s->IsPlaying());
    // The position reached under the first module, 6 frames or 0.1 s, carries over and goes on
    // from there.
    EXPECT_NEAR(s->GetTime(), 0.1f, 1e-3f);
    engine.RunFrames(6);
    EXPECT_NEAR(s->GetTime(), 0.2f, 1e-3f);
    engine.RemoveModule(&explicitModule);
}

TEST(AudioSourceMixing, DistanceRollOffAndSpatialBlend) {
    struct Case {
        const char* name;
        AudioSource::RolloffMode mode;
        float blend;
        float distance;
        float expectedGain;
    };
    // With a minimum distance of 2 and a maximum of 20, the logarithmic gain is min / distance: 2
    // / 8 = 0.25, held at 2 / 20 = 0.1 beyond the maximum. Linear gain is (20 - 11) / (20 - 2) =
    // 0.5 halfway and 0 past the end. Half blend mixes the 2D gain of 1 with the 3D gain of 0.
    const Case cases[] = {
        {"2D ignores distance", AudioSource::RolloffMode::Logarithmic, 0.0f, 50.0f, 1.0f},
        {"log inside min", AudioSource::RolloffMode::Logarithmic, 1.0f, 1.0f, 1.0f},
        {"log at 4x min", AudioSource::RolloffMode::Logarithmic, 1.0f, 8.0f, 0.25f},
        {"log held past max", AudioSource::RolloffMode::Logarithmic, 1.0f, 100.0f, 0.1f},
        {"linear halfway", AudioSource::RolloffMode::Linear, 1.0f, 11.0f, 0.5f},
        {"linear past max", AudioSource::RolloffMode::Linear, 1.0f, 30.0f, 0.0f},
        {"half blend", AudioSource::RolloffMode::Linear, 0.5f, 30.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioWorld w;
        auto* listenerGo = GameObject::Create("Listener");
        listenerGo->AddComponent<AudioListener>();
        // Away from the origin on purpose: the source shares this x, so the distances hold only if
        // they are measured from the listener.
        listenerGo->GetTransform().SetPosition({5, 0, 0});
        auto clip = ToneClip(440, 1.0f);
        AudioSource* s = MakeSource(clip.get());
        s->minDistance = 2.0f;
        s->maxDistance = 20.0f;
        s->rolloffMode = c.mode;
        s->spatialBlend = c.blend;
        s->volume = 0.8f;
        s->GetTransform().SetPosition({5, 0, c.distance});
        s->Play();
        w.engine.RunFrames(1);
        // The source's volume multiplies the distance gain, so the case at four times the minimum
        // gives 0.8 * 0.25 = 0.2.
        EXPECT_NEAR(s->LastGain(), 0.8f * c.expectedGain, 1e-4f);
    }
}

TEST(AudioSourceMixing, DirectionIsRelativeToTheListener) {
    AudioWorld w;
    auto* listenerGo = GameObject::Create("Listener");
    listenerGo->AddComponent<AudioListener>();
    listenerGo->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
    auto clip = ToneClip(440, 1.0f, 2);                                   // stereo: 3D plays the mono downmix
    AudioSource* s = MakeSource(clip.get());
    s->spatialBlend = 1.0f;
    s->GetTransform().SetPosition({0, 0, -3});  // on the listener's right
    s->Play();
    w.engine.RunFrames(1);
    // The cast holds only while AudioWorld's default output is the null backend, which keeps the
    // parameters of each voice for inspection.
    auto& null = static_cast<NullAudioBackend&>(w.audio.Backend());
    const AudioBackend::VoiceParams* p = null.Params(s->Voice());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->spatial);
    // The position is a unit direction in the listener's space, with x to the right and z ahead. A
    // source 3 units away therefore reads 1, and its distance shows only in the gain.
    EXPECT_NEAR(p->position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p->position.z, 0.0f, 1e-4f);

    s->spread = 360.0f;
    w.engine.RunFrames(1);
    EXPECT_NEAR(null.Params(s->Voice())->position.z, 1.0f, 1e-4f) << "full spread is centred";
}

TEST(AudioSourceMixing, GroupVolumeMuteAndListenerVolumeMultiply) {
    AudioWorld w;
    auto mixer = AudioMixer::FromJson(Json::parse(R"({
        "groups": [{"name": "Master", "volume": -6.0206}, {"name": "Sfx", "parent": "Master"}],
        "parameters": [{"name": "SfxVol", "group": "Sfx"}]})"));
    auto clip = ToneClip(440, 1.0f);
    AudioSource* s = MakeSource(clip.get());
    s->outputAudioMixerGroup = mixer->FindGroup("Sfx");
    s->loop = true;
    s->Play();
    w.engine.RunFrames(1);
    // -6.0206 dB on Master is a gain of 0.5, and Sfx adds 0 dB to it.
    EXPECT_NEAR(s->LastGain(), 0.5f, 1e-3f);
    mixer->SetFloat("SfxVol", -80.0f);
    w.engine.RunFrames(1);
    EXPECT_EQ(s->LastGain(), 0.0f);
    mixer->SetFloat("SfxVol", 0.0f);
    AudioListener::volume = 0.5f;
    // Mute has to win over the other factors, which are all above zero at this point.
    s->mute = true;
    w.engine.RunFrames(1);
    EXPECT_EQ(s->LastGain(), 0.0f);
    s->mute = false;
    w.engine.RunFrames(1);
    // Group gain 0.5 times listener volume 0.5.
    EXPECT_NEAR(s->LastGain(), 0.25f, 1e-3f);
    AudioListener::volume = 1.0f;
}

TEST(AudioSourceMixing, ListenerPauseSparesSourcesThatIgnoreIt) {
    AudioWorld w;
    auto clip = ToneClip(440, 2.0f);
    AudioSource* game = MakeSource(clip.get(), "Game");
    AudioSource* menu = MakeSource(clip.get(), "Menu");
    menu->ignoreListenerPause = true;
    game->Play();
    menu->Play();
    AudioListener::pause = true;
    w.engine.RunFrames(30);
    // Taken back before the checks, so a failing one can't leave the pause on for later tests.
    AudioListener::pause = false;
    EXPECT_EQ(game->GetTime(), 0.0f);
    EXPECT_TRUE(game->IsPlaying()) << "a listener pause is not the source's own pause";
    EXPECT_NEAR(menu->GetTime(), 0.5f, 1e-3f);
    w.engine.RunFrames(6);
    // The paused source lost its 30 frames and starts moving only now: 6 / 60 = 0.1 s.
    EXPECT_NEAR(game->GetTime(), 0.1f, 1e-3f);
}

}  // namespace
}  // namespace engine
