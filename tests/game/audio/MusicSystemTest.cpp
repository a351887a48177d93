// The music system's reactions to screens and game events, on a small mixer with its own sources.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/audio/MusicSystem.h"
#include "game/audio/SoundManager.h"
#include "game/ui/GameScreenType.h"
#include "game/ui/GameUI.h"
#include "game/util/Curves.h"

namespace {

// Everything the music system talks to is built in code, and its effects are read back through two
// mixer parameters and the playing state of the sources. The fixture owns the mixer and the clips,
// while the components only receive raw pointers to them.
class MusicSystemTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        mixer = engine::AudioMixer::FromJson(engine::Json::parse(R"({
            "groups": [{"name": "Master"}, {"name": "Music"}, {"name": "Loops"}],
            "parameters": [{"name": "LoopsVol", "group": "Loops"},
                           {"name": "MenuFilter", "group": "Music", "property": "lowpass"}]})"));
        sound = engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        sound->masterMix = mixer.get();
        ui = engine::GameObject::Create("UI")->AddComponent<GameUI>();
        ui->audioSource = Source("UiSource");
        music = engine::GameObject::Create("MusicSystem")->AddComponent<MusicSystem>();
        music->musicSources.gameItemSource = Source("Items");
        music->musicSources.finisherSource = Source("Finisher");
        music->cueClips.jackpotStep = Clip("step");
        music->cueClips.finisherSounds = {Clip("f1"), Clip("f2"), Clip("f3")};
        music->cueClips.menuSounds = {Clip("open"), Clip("back")};
        // One track on the Loops group is enough to observe muting: LoopsVol reads -80 when a
        // screen mutes it and 0 when it plays.
        music->mutableMixTracks = {SoundManager::MixTrackData{mixer->FindGroup("Loops"), -80.0f, 0.0f, 0.0f}};
        // With a linear curve, half the fade time means half the distance, which the
        // interrupted-fade test relies on.
        music->fadeCurve = Kelvaro::Math::Curves::linear;
        music->mixerComponents.snaptime1 = 1.0f;
        // The filter starts at the gameplay value, the starting point for the first fade of each
        // test.
        mixer->SetFloat("MenuFilter", 15000.0f);
        RunFrames(1);
    }
    void TearDown() override {
        // The clips are released before the base fixture's teardown runs, not after it with the
        // other members.
        clips.clear();
        EngineFixture::TearDown();
    }
    engine::AudioSource* Source(const char* name) {
        auto* s = engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
        // With automatic playback off, IsPlaying can only become true because the code under test
        // started the source.
        s->playOnAwake = false;
        return s;
    }
    engine::AudioClip* Clip(const char* name) {
        // 4000 samples at 8000 per second last half a second, long enough to still be playing when
        // a test checks right after the call. The vector may reallocate as it grows, but the
        // returned pointer stays valid because the clip itself does not move.
        clips.push_back(engine::AudioClip::Create(name, 4000, 1, 8000));
        return clips.back().get();
    }
    float Parameter(const char* name) {
        // A name the mixer does not know leaves -1 here, which matches none of the values the
        // tests expect.
        float v = -1.0f;
        mixer->GetFloat(name, v);
        return v;
    }
    // The order matters: the first call picks the filter target for the screen, and the second,
    // which takes no argument, starts the fade towards it.
    void OpenScreen(GameScreenType type) {
        music->GameScreenAudio(type);
        music->DynamicFilterFade();
    }

    std::unique_ptr<engine::AudioMixer> mixer;
    std::vector<std::unique_ptr<engine::AudioClip>> clips;
    SoundManager* sound = nullptr;
    GameUI* ui = nullptr;
    MusicSystem* music = nullptr;
};

TEST_F(MusicSystemTest, EachScreenSetsTheMutesAndFadesTheFilterToItsTarget) {
    struct Case {
        GameScreenType screen;
        float loops, filter;
        bool openSound;
    };
    // The cases run in order on one music system, so each fade starts where the previous one
    // ended. The last row depends on this: its -80 and 1500 are what LevelComplete left behind.
    const Case cases[] = {
        {GameScreenType::GameOver, -80, 500, false},
        {GameScreenType::GamePlay, 0, 15000, false},
        {GameScreenType::Pause, -80, 0, true},
        {GameScreenType::MainMenu, 0, 1500, false},
        {GameScreenType::Settings, -80, 0, true},
        {GameScreenType::LevelComplete, -80, 1500, false},
        {static_cast<GameScreenType>(9), -80, 1500, false},  // unknown: everything stays
    };
    for (const Case& c : cases) {
        // Silences the source so a menu sound from an earlier case cannot be mistaken for one from
        // this screen.
        ui->audioSource->Stop();
        OpenScreen(c.screen);
        // Read before any frame runs, so the mutes must apply at once while the filter takes its
        // fade time.
        EXPECT_EQ(Parameter("LoopsVol"), c.loops) << static_cast<int>(c.screen);
        EXPECT_EQ(ui->audioSource->IsPlaying(), c.openSound) << static_cast<int>(c.screen) << ": menu sound 0";
        RunFrames(62);  // just over snaptime1 of real time
        EXPECT_NEAR(Parameter("MenuFilter"), c.filter, 1.0f) << static_cast<int>(c.screen);
    }
}

TEST_F(MusicSystemTest, ASecondScreenStopsTheFirstFadeAndStartsFromWhereItGot) {
    engine::Time::timeScale = 0.0f;  // the fades run on real time, also while paused
    OpenScreen(GameScreenType::GameOver);
    RunFrames(30);
    const float reached = Parameter("MenuFilter");
    // Thirty frames are half of the one-second fade, so the value should be near 7750. One frame
    // moves it by about 14500 / 60 = 242, so the tolerance allows for a frame more or less.
    EXPECT_NEAR(reached, 15000.0f + (500.0f - 15000.0f) * 0.5f, 400.0f);
    OpenScreen(GameScreenType::Pause);
    RunFrames(30);
    // From about 7750 the half-way value is about 3875. A fade restarted from 15000 would read
    // 7500, and a first fade still running would pull the value towards 500.
    EXPECT_NEAR(Parameter("MenuFilter"), reached * 0.5f, 400.0f) << "halfway from where the first fade got to 0";
    RunFrames(32);
    EXPECT_EQ(Parameter("MenuFilter"), 0.0f);
    // The time scale is global, so it is put back for whatever runs next.
    engine::Time::timeScale = 1.0f;
}

TEST_F(MusicSystemTest, JackpotStepsPlayTheFinisherSoundOnlyWhenAPartUnlocks) {
    engine::AudioSource* items = music->musicSources.gameItemSource.Get();
    engine::AudioSource* finisher = music->musicSources.finisherSource.Get();
    music->JackPotStep(false, 1);
    EXPECT_TRUE(items->IsPlaying());
    EXPECT_FALSE(finisher->IsPlaying());
    music->JackPotStep(true, 2);
    EXPECT_TRUE(finisher->IsPlaying());
    // Both sources are stopped so that the next checks see only what the next call starts.
    items->Stop();
    finisher->Stop();

    // Out of range, the step still plays and the finisher sound is refused with a log line.
    music->JackPotStep(true, 3);
    // Index 3 is one past the end: the fixture supplies three finisher clips, with indices 0 to 2.
    EXPECT_TRUE(items->IsPlaying());
    EXPECT_FALSE(finisher->IsPlaying());
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "Finisher sound 3 not played")) << LogDump();

    // Without a step clip, nothing; an empty pick-up clip list plays nothing either.
    items->Stop();
    music->cueClips.jackpotStep = nullptr;
    // Both the flag and index 0 are valid here, so the silent finisher shows that a missing step
    // clip holds back the whole step, not just its own sound.
    music->JackPotStep(true, 0);
    music->RewardBlockStep();
    music->CollectableSeq({});
    EXPECT_FALSE(items->IsPlaying());
    EXPECT_FALSE(finisher->IsPlaying());
}

}  // namespace
