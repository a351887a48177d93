/*
 * Checks playback from the static play functions down to the audio source, and the audio manager's
 * volume and mute. A play call chooses a clip, takes a pooled object, sets up its source and,
 * unless the sound loops, schedules the return of that object. The fixture adds a mixer and a
 * manager to the pool, since sounds without a group of their own go to the manager's master group.
 * Time scale, mute and the manager instance are shared across calls, so the order of steps matters
 * in the tests that change them.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/assets/FeedbackTestSupport.h"
#include "game/audio/Audio.h"
#include "game/audio/AudioGroup.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioPooledObject.h"
#include "game/audio/GameSound.h"

namespace feedback_test {
namespace {

using engine::Vector3;

// The tests look up these groups and the Volume parameter by name, so renaming one here breaks the
// lookups below.
const char* MIXER_DOCUMENT = R"({"groups": [{"name": "Master"}, {"name": "Gameplay"}, {"name": "UI"}],
                                 "parameters": [{"name": "Volume", "group": "Master"}]})";

class AudioPlaybackTest : public PoolFixture {
protected:
    // The pool comes first and the mixer exists before the manager is pointed at it. The frame at
    // the end lets the manager start, so that a test finds it already running.
    void SetUp() override {
        PoolFixture::SetUp();
        mixer = engine::AudioMixer::FromJson(engine::Json::parse(MIXER_DOCUMENT), "Mixer");
        managerObject = engine::GameObject::Create("AudioManager");
        manager = managerObject->AddComponent<AudioManager>();
        manager->masterAudioMixer = mixer.get();
        manager->masterAudioMixerGroup = mixer->FindGroup("Master");
        RunFrames(1);
    }
    // The manager refers to the mixer without owning it, so it is destroyed here while the mixer
    // member still exists. A test that removes the manager itself must set the pointer to null to
    // skip this step.
    void TearDown() override {
        if (managerObject) engine::DestroyImmediate(managerObject);
        PoolFixture::TearDown();
    }
    // The sound and its pool entry sit on the same game object, so one leads to the other. A null
    // sound gives null.
    AudioPooledObject* PooledOf(GameSound* sound) const {
        return sound ? sound->GetGameObject().GetComponent<AudioPooledObject>() : nullptr;
    }

    std::unique_ptr<engine::AudioMixer> mixer;
    engine::GameObject* managerObject = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioPlaybackTest, PlayClipAtSetsUpAPooledSourceAndReturnsItWhenTheClipEnds) {
    engine::AudioClip* clip = MakeClip(2.0f);
    engine::AudioMixerGroup* ui = mixer->FindGroup("UI");
    // After the mixer group come volume, spatial blend and pitch. The three values differ so that
    // swapped arguments would show up on the source.
    GameSound* sound = Audio::PlayClipAt(clip, Vector3(4, 5, 6), ui, 0.7f, 0.25f, 2.0f);
    ASSERT_NE(sound, nullptr);
    engine::AudioSource* source = sound->Source();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip.Get(), clip);
    EXPECT_FLOAT_EQ(source->volume, 0.7f);
    EXPECT_FLOAT_EQ(source->pitch, 2.0f);
    EXPECT_FLOAT_EQ(source->spatialBlend, 0.25f);
    EXPECT_FALSE(source->loop);
    EXPECT_EQ(source->outputAudioMixerGroup.Get(), ui);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(sound->GetTransform().GetPosition(), Vector3(4, 5, 6));
    AudioPooledObject* pooled = PooledOf(sound);
    ASSERT_NE(pooled, nullptr);
    EXPECT_FALSE(IsFree(pooled));

    // 2 s at pitch 2 is 1 s of game time, then the 0.15 s tail.
    EXPECT_NEAR(RealSecondsUntil([&] { return IsFree(pooled); }, 3.0), 1.15, 2.0 / 60.0);
    EXPECT_FALSE(source->IsPlaying()) << "stopped with its object";

    // Without a mixer group the master group of the audio manager is used; the 2D forms use blend 0.
    GameSound* plain = Audio::PlayClip(clip);
    ASSERT_NE(plain, nullptr);
    // This call names no group, so the sound lands in Master, the one the fixture gave to the
    // manager.
    EXPECT_EQ(plain->Source()->outputAudioMixerGroup.Get(), mixer->FindGroup("Master"));
    EXPECT_FLOAT_EQ(plain->Source()->spatialBlend, 0.0f);
    EXPECT_EQ(plain->GetTransform().GetPosition(), Vector3());
}

TEST_F(AudioPlaybackTest, NothingPlaysForMissingInput) {
    // This group has an entry without a clip and the next has no entries. They are separate ways
    // to end up without a clip, and both must give null.
    AudioGroup fresh;  // one empty entry
    AudioGroup empty;
    empty.clipList.clear();
    const int freeBefore = FreeOf<AudioPooledObject>();
    // A bare nullptr could mean a clip or a group, so the casts and the named empty lists select
    // the overload under test.
    EXPECT_EQ(Audio::PlayClip(static_cast<engine::AudioClip*>(nullptr)), nullptr);
    EXPECT_EQ(Audio::PlayClip(Audio::ClipList{}), nullptr);
    EXPECT_EQ(Audio::PlayClip(&fresh), nullptr);
    EXPECT_EQ(Audio::PlayClip(&empty), nullptr);
    EXPECT_EQ(Audio::PlayClip(Audio::GroupList{}), nullptr);
    EXPECT_EQ(Audio::PlayClipAt(static_cast<AudioGroup*>(nullptr), Vector3()), nullptr);
    EXPECT_EQ(Audio::PlayClipAt(Audio::ClipList{}, Vector3()), nullptr);
    EXPECT_EQ(CountLog(engine::Log::Level::Error), 0u) << "silently";
    RunFrames(1);
    // An object taken from the pool and then dropped would lower this count. Equal counts show
    // that the failed calls left the pool as it was.
    EXPECT_EQ(FreeOf<AudioPooledObject>(), freeBefore);

    engine::DestroyImmediate(poolingObject);
    // The clip is valid this time and only the pool is gone. Unlike missing input, that is
    // reported as an error, besides returning null.
    EXPECT_EQ(Audio::PlayClip(MakeClip(0.5f)), nullptr);
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Object Pooling script is not present in the scene!"));
}

TEST_F(AudioPlaybackTest, GroupFormAppliesTheGroupsFactorsMixerAndThreeDSettings) {
    AudioGroup group;
    group.clipList = {MakeClip(0.5f, "a")};
    group.volume = 0.5f;
    group.pitch = 1.5f;
    group.mixerAttach = mixer->FindGroup("Gameplay");
    group.use3DSound = true;
    group.audioGroup3DSoundSettings =
        AudioGroup3DSoundSettings(0.5f, 30.0f, AudioGroup3DSoundSettings::RolloffMode::Linear, 2.0f, 40.0f);

    // The caller's values multiply the group's: volume 0.5 * 0.8 = 0.4 and pitch 1.5 * 2 = 3. The
    // blend of 0 is passed on purpose, to be overruled by the group's 3D settings.
    GameSound* sound = Audio::PlayClipAt(&group, Vector3(0, 0, 10), 0.8f, 0.0f, 2.0f);
    ASSERT_NE(sound, nullptr);
    engine::AudioSource* s = sound->Source();
    EXPECT_FLOAT_EQ(s->volume, 0.4f);
    EXPECT_FLOAT_EQ(s->pitch, 3.0f);
    EXPECT_EQ(s->outputAudioMixerGroup.Get(), mixer->FindGroup("Gameplay"));
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f) << "3D settings make it fully 3D whatever the caller's blend";
    EXPECT_FLOAT_EQ(s->dopplerLevel, 0.5f);
    EXPECT_FLOAT_EQ(s->spread, 30.0f);
    EXPECT_EQ(s->rolloffMode, engine::AudioSource::RolloffMode::Linear);
    EXPECT_FLOAT_EQ(s->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(s->maxDistance, 40.0f);

    // The 3D values are still stored in the group, but with the switch off they no longer force
    // the blend, so the 2D form keeps it at 0.
    group.use3DSound = false;
    GameSound* flat = Audio::PlayClip(&group, 1.0f, 1.0f);
    ASSERT_NE(flat, nullptr);
    EXPECT_FLOAT_EQ(flat->Source()->spatialBlend, 0.0f);
    EXPECT_FLOAT_EQ(flat->Source()->pitch, 1.5f);

    // The list forms pick one of their entries.
    AudioGroup other;
    other.clipList = {MakeClip(0.5f, "b")};
    GameSound* picked = Audio::PlayClip(Audio::GroupList{&group, &other});
    ASSERT_NE(picked, nullptr);
    engine::AudioClip* clip = picked->Source()->clip.Get();
    // Which group is picked is not fixed, so the clip of either one is accepted.
    EXPECT_TRUE(clip == group.clipList[0].Get() || clip == other.clipList[0].Get());
}

TEST_F(AudioPlaybackTest, ALoopingSoundStaysOutOfThePool) {
    GameSound* loop = Audio::PlayClip(MakeClip(0.2f), nullptr, 1.0f, 1.0f, true);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->Source()->loop);
    // 120 frames are about 2 s, while a single play of this clip would be back after 0.2 + 0.15 =
    // 0.35 s. A return scheduled by mistake would have happened by now.
    RunFrames(120);
    EXPECT_FALSE(IsFree(PooledOf(loop)));
    EXPECT_TRUE(loop->Source()->IsPlaying());
    // Nothing returns a looping sound by itself, so whoever started it hands the object back, and
    // that also stops the source.
    pooling->ReturnObject(PooledOf(loop));
    EXPECT_FALSE(loop->Source()->IsPlaying());
}

TEST_F(AudioPlaybackTest, RealTimeReturnsCompleteWhilePaused) {
    engine::Time::timeScale = 0.0f;
    // The last argument selects the clock for the return: true for game time, false for real time.
    // The two calls are otherwise alike, so a difference in outcome comes from the clock.
    GameSound* scaled = Audio::PlayClipAt(MakeClip(0.3f), Vector3(), nullptr, 1, 0, 1, true);
    GameSound* real = Audio::PlayClipAt(MakeClip(0.3f), Vector3(), nullptr, 1, 0, 1, false);
    ASSERT_TRUE(scaled && real);
    // The real-time sound is back after 0.3 s of clip plus the 0.15 s tail. Over the same frames
    // the game-time one has made no progress and is still out.
    EXPECT_NEAR(RealSecondsUntil([&] { return IsFree(PooledOf(real)); }, 2.0), 0.45, 2.0 / 60.0);
    EXPECT_FALSE(IsFree(PooledOf(scaled)));
}

TEST_F(AudioPlaybackTest, TimeScalePitchFollowsTheTimeScaleEveryFrame) {
    engine::GameObject* go = engine::GameObject::Create("Sound");
    auto* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    auto* sound = go->AddComponent<GameSound>();
    // This sound is not pooled, and left at true the flag would let it destroy itself after
    // playing, while the test still holds pointers to it.
    sound->destroyAfterPlayed = false;
    GameSound::AudioSettings settings;
    settings.pitch = 1.7f;
    settings.audioClip = MakeClip(5.0f);
    settings.timeScalePitch = true;
    engine::Time::timeScale = 0.5f;
    sound->Initialize(settings);
    // The time scale replaces the pitch instead of multiplying it: 1.7 * 0.5 would be 0.85. For
    // the same reason the pitch ends at 1.0 below and not at 1.7.
    EXPECT_FLOAT_EQ(source->pitch, 0.5f);
    EXPECT_EQ(source->outputAudioMixerGroup.Get(), mixer->FindGroup("Master"));
    engine::Time::timeScale = 0.0f;
    // The source gets its new pitch during a frame, so each change of time scale needs one frame
    // before the check.
    RunFrames(1);
    EXPECT_FLOAT_EQ(source->pitch, 0.0f);
    engine::Time::timeScale = 1.0f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(source->pitch, 1.0f);
}

TEST_F(AudioPlaybackTest, AFollowingSoundTracksItsTransformWithBothOffsets) {
    engine::GameObject* target = engine::GameObject::Create("Runner");
    target->GetTransform().SetPosition(Vector3(10, 0, 0));
    target->GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    GameSound* sound = Audio::PlayClip(MakeClip(3.0f));
    ASSERT_NE(sound, nullptr);
    // The target is set after the sound has started, at the origin, so the first frame has to
    // carry it all the way to the runner.
    sound->attachedToTransform = &target->GetTransform();
    sound->localOffset = Vector3(0, 0, 2);  // ahead of the runner: +x once turned
    sound->offset = Vector3(0, 1, 0);
    RunFrames(1);
    // The turn by 90 degrees makes the local (0, 0, 2) point along +x, so the sum is (10 + 2, 0 +
    // 1, 0). Without the turn the sound would sit at z 2 instead.
    EXPECT_LT(Vector3::Distance(sound->GetTransform().GetPosition(), Vector3(12, 1, 0)), 1e-4f);
    target->GetTransform().SetPosition(Vector3(20, 0, 0));
    RunFrames(1);
    EXPECT_LT(Vector3::Distance(sound->GetTransform().GetPosition(), Vector3(22, 1, 0)), 1e-4f);
}

TEST_F(AudioPlaybackTest, AnUnpooledSoundDestroysItselfAfterOnePlayInRealTime) {
    struct Case {
        const char* name;
        bool loop;
        bool withClip;
        float timeScale;
        bool destroyedAfterHalfASecond;
    };
    const Case cases[] = {
        {"plays once, then goes", false, true, 1.0f, true},
        {"counts real time while paused", false, true, 0.0f, true},
        {"a loop stays", true, true, 1.0f, false},
        {"no clip goes at once", false, false, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::timeScale = c.timeScale;
        // The object may destroy itself during the frames below. This reference then tests false,
        // where a plain pointer would dangle.
        engine::Ref<engine::GameObject> go = engine::GameObject::Create("OneShot");
        auto* source = go->AddComponent<engine::AudioSource>();
        source->loop = c.loop;
        if (c.withClip) source->clip = MakeClip(0.4f);
        // Added last, so the loop flag and the clip are already on the source when the sound first
        // looks at it.
        go->AddComponent<GameSound>();
        // 20 frames are about 0.33 s, short of the 0.4 s clip, and the 12 after them make about
        // 0.53 s, just past it. So an object with a clip must live through the first check, and
        // only the loop may live through the second.
        RunFrames(20);
        EXPECT_EQ(!go, !c.withClip) << "the clip has not played out yet";
        RunFrames(12);
        EXPECT_EQ(!go, c.destroyedAfterHalfASecond);
        // Only the looping row still has its object here; left alone it would play on into the
        // rows that follow.
        if (go) engine::DestroyImmediate(go.Get());
        engine::Time::timeScale = 1.0f;
    }
}

TEST_F(AudioPlaybackTest, VolumeMapsOntoDecibelsAndMuteSilences) {
    // The mapping is a straight line, 80 * volume - 80, with volume held between 0 and 1: 0.25
    // gives 20 - 80 = -60. It is not the usual logarithmic gain, for which 0.5 would be about -6
    // dB.
    const std::pair<float, float> cases[] = {{1.5f, 0.0f},    {1.0f, 0.0f},   {0.5f, -40.0f},
                                             {0.25f, -60.0f}, {0.0f, -80.0f}, {-1.0f, -80.0f}};
    for (const auto& [volume, db] : cases) {
        SCOPED_TRACE(volume);
        AudioManager::SetVolume(volume);
        float value = 1.0f;
        ASSERT_TRUE(mixer->GetFloat("Volume", value));
        EXPECT_FLOAT_EQ(value, db);
        EXPECT_FLOAT_EQ(AudioManager::VolumeToDecibels(volume), db);
    }
    AudioManager::SetMute(true);
    float value = 0.0f;
    mixer->GetFloat("Volume", value);
    EXPECT_FLOAT_EQ(value, -80.0f);
    EXPECT_FALSE(Audio::Enabled());
    // Enabling audio lifts the mute and sets the parameter to 0 dB. The last volume set above was
    // -1, which maps to -80, so lifting the mute goes to full level and does not bring back the
    // level from before.
    Audio::SetEnabled(true);
    EXPECT_FALSE(AudioManager::Mute());
    mixer->GetFloat("Volume", value);
    EXPECT_FLOAT_EQ(value, 0.0f);

    // A manager starting while muted applies the mute before its first frame.
    AudioManager::SetMute(true);
    engine::DestroyImmediate(managerObject);
    // TearDown would otherwise destroy the same object a second time.
    managerObject = nullptr;
    // Puts the parameter back to full level by hand, so the -80 read further down can only come
    // from the new manager. The mute itself was set before that manager existed and has to outlast
    // the old one.
    mixer->SetFloat("Volume", 0.0f);
    engine::GameObject* again = engine::GameObject::Create("AudioManager2");
    auto* second = again->AddComponent<AudioManager>();
    second->masterAudioMixer = mixer.get();
    // The new manager is registered as soon as it is added, before a frame has run; the mute is
    // only checked after the frame.
    EXPECT_EQ(AudioManager::instance.Get(), second);
    RunFrames(1);
    mixer->GetFloat("Volume", value);
    EXPECT_FLOAT_EQ(value, -80.0f);
    engine::DestroyImmediate(again);
    EXPECT_EQ(AudioManager::instance.Get(), nullptr);
    AudioManager::SetVolume(1.0f);  // no manager: nothing to write, no crash
}

}  // namespace
}  // namespace feedback_test
