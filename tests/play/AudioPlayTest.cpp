// The packaged game's sound, booted as the player starts it: music in the main menu and in a run, pick-up
// sounds, the saved sound switches and the pause screen's filter, read off the real mixer and sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PackagedGameFixture.h"
#include "TestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/audio/AudioPooledObject.h"
#include "game/audio/MusicSystem.h"
#include "game/audio/SoundManager.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/GameBoot.h"
#include "game/pickups/CollectibleGem.h"
#include "game/ui/PauseScreen.h"
#include "game/ui/SettingsContent.h"

namespace {

// Boots the packaged game to a settled main menu, drives it through its own calls (StartGame,
// Pause, a gem's Enter, the settings switches) and reads the result from mixer parameters and
// source gains. BootToMainMenu has to come first in each test, because Mixer() and Sources()
// dereference singletons that it checks. Volume parameters are in decibels, 0 for full and -80 for
// switched off. Fades advance only while frames run, so tests step time before reading a faded
// value and read switches straight away.
class AudioPlayTest : public PackagedGameFixture {
protected:
    void BootToMainMenu() {
        boot = std::make_unique<GameBoot>(GetEngine(), GameBoot::Options{});
        ASSERT_TRUE(boot->Start());
        // The state alone is not enough: the screen fade must also be over, so that each test
        // starts from the same settled menu. LogDump() is printed if that takes too long.
        ASSERT_TRUE(RunUntil(
            [] {
                GameManager* gm = GameManager::instance.Get();
                ScreenFade* fade = ScreenFade::instance.Get();
                return gm && gm->currentGameState == GameState::MainMenu && fade && !fade->IsFading();
            },
            10.0f))
            << LogDump();
        ASSERT_TRUE(MusicSystem::instance);
        ASSERT_TRUE(SoundManager::instance);
        ASSERT_NE(Mixer(), nullptr);
    }
    static engine::AudioMixer* Mixer() { return SoundManager::instance->masterMix.Get(); }
    // A failed lookup is reported with the parameter's name but does not stop the test, so the
    // caller's own comparison still runs.
    static float Parameter(const char* name) {
        float value = -1.0f;
        EXPECT_TRUE(Mixer()->GetFloat(name, value)) << name;
        return value;
    }
    static MusicSystem::MusicSources& Sources() { return MusicSystem::instance->musicSources; }
    // Counts 60 frames to the second and drops any fraction: 1.5 gives 90 frames, 0.5 gives 30.
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60.0f)); }
};

TEST_F(AudioPlayTest, MenuMusicInTheMainMenuThenAGameplayTrackInTheRun) {
    BootToMainMenu();
    RunSeconds(1.5f);
    // Both pointers are taken once and used again after StartGame, so the test relies on the
    // sources outliving the change from menu to run.
    engine::AudioSource* menu = Sources().menuMusicSource.Get();
    engine::AudioSource* gameplay = Sources().gameplay1Source.Get();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(gameplay, nullptr);
    EXPECT_TRUE(menu->IsPlaying());
    ASSERT_NE(menu->clip.Get(), nullptr);
    EXPECT_TRUE(menu->clip->IsStreamed()) << "music streams from its file";
    EXPECT_GE(menu->clip->Length(), 30.0f);
    // IsPlaying() would also hold for a silent source, so the gain is checked as well.
    EXPECT_GT(menu->LastGain(), 0.2f) << "the menu track is heard";
    EXPECT_LT(gameplay->LastGain(), 0.01f) << "no gameplay music under the menu";
    EXPECT_EQ(Parameter("MusicVol"), 0.0f);
    EXPECT_EQ(Parameter("GameplayVol"), 0.0f);

    GameManager::instance->StartGame();
    RunSeconds(1.5f);
    EXPECT_TRUE(gameplay->IsPlaying());
    EXPECT_FALSE(menu->IsPlaying()) << "the menu track stops once the switch is over";
    ASSERT_NE(gameplay->clip.Get(), nullptr);
    // Ties the source to the track choice: the run starts at level index 0, and that index's track
    // must be the clip on this source.
    EXPECT_EQ(gameplay->clip.Get(), MusicSystem::instance->GameplayTrackFor(0));
    EXPECT_GT(gameplay->LastGain(), 0.2f);
    EXPECT_NEAR(Parameter("MenuFilter"), MusicSystem::FILTER_GAMEPLAY, 1.0f);

    // Every authored source of the game goes through a mixer group, so the switches reach every sound (pooled
    // objects are routed each time they are taken).
    std::vector<engine::Scene*> scenes{GetEngine().Scenes().GetActiveScene(),
                                       &GetEngine().Scenes().DontDestroyOnLoadScene()};
    int sources = 0;
    for (engine::Scene* scene : scenes)
        for (engine::GameObject* root : scene->GetRootGameObjects())
            for (engine::AudioSource* s : root->GetComponentsInChildren<engine::AudioSource>(true)) {
                if (s->GetGameObject().GetComponent<AudioPooledObject>() != nullptr) continue;
                ++sources;
                EXPECT_NE(s->outputAudioMixerGroup.Get(), nullptr) << s->GetGameObject().GetName();
            }
    // Keeps the walk from passing on an empty or nearly empty set of sources.
    EXPECT_GT(sources, 10);

    // The next level plays the other gameplay track.
    EXPECT_NE(MusicSystem::instance->GameplayTrackFor(1), MusicSystem::instance->GameplayTrackFor(0));
}

TEST_F(AudioPlayTest, AGemPickupStartsItsSoundOnTheGameItemSource) {
    BootToMainMenu();
    GameManager::instance->StartGame();
    RunFrames(2);
    CollectibleGem* gem = nullptr;
    // Takes the first uncollected gem in hierarchy order; the null check keeps later ones from
    // replacing it.
    for (engine::GameObject* root : GetEngine().Scenes().GetActiveScene()->GetRootGameObjects())
        for (CollectibleGem* g : root->GetComponentsInChildren<CollectibleGem>())
            if (gem == nullptr && !g->Collected()) gem = g;
    ASSERT_NE(gem, nullptr) << "the first level has gems";
    engine::AudioSource* items = Sources().gameItemSource.Get();
    ASSERT_NE(items, nullptr);
    // The source must be silent beforehand, or the check after the pickup would prove nothing.
    EXPECT_FALSE(items->IsPlaying());
    // Calls the pickup directly instead of steering the runner into the gem. No frame runs before
    // the checks, so the sound has to start within this call.
    gem->Enter();
    EXPECT_TRUE(gem->Collected());
    EXPECT_TRUE(items->IsPlaying());
    ASSERT_NE(items->outputAudioMixerGroup.Get(), nullptr);
    EXPECT_EQ(items->outputAudioMixerGroup->GetName(), "Gameplay");
    EXPECT_GT(items->outputAudioMixerGroup->EffectiveGain(), 0.5f);
}

TEST_F(AudioPlayTest, SavedSwitchesOffAreOnTheMixerAtStartAndTheSwitchesApplyAtOnce) {
    // Written before the boot so that the saved switches are there to be read at start. The
    // temporary stream closes at the end of the statement, which puts the whole text on disk
    // first.
    std::ofstream(DataPath() / "Settings.json")
        << R"({"soundEnabled":false,"musicEnabled":false,"vibrationsEnabled":false,"nextDisablePremiumTime":0})";
    BootToMainMenu();
    EXPECT_EQ(Parameter("GameplayVol"), -80.0f);
    EXPECT_EQ(Parameter("UIVol"), -80.0f);
    EXPECT_EQ(Parameter("MusicVol"), -80.0f);
    // Gives the menu music time to fade in, so that a gain of exactly zero comes from the switch
    // and not from an early reading.
    RunSeconds(1.0f);
    EXPECT_EQ(Sources().menuMusicSource->LastGain(), 0.0f);

    SettingsContent* settings = nullptr;
    for (engine::GameObject* root : GetEngine().Scenes().GetActiveScene()->GetRootGameObjects())
        for (SettingsContent* s : root->GetComponentsInChildren<SettingsContent>(true))
            if (settings == nullptr) settings = s;
    ASSERT_NE(settings, nullptr);
    // The saved value is off, so the first toggle turns music on. The parameter is read with no
    // frame in between, which is what applying at once means here.
    settings->ToggleMusic();
    EXPECT_EQ(Parameter("MusicVol"), 0.0f);
    EXPECT_EQ(Parameter("GameplayVol"), -80.0f) << "the music switch leaves the sound alone";
    settings->ToggleSound();
    EXPECT_EQ(Parameter("GameplayVol"), 0.0f);
    EXPECT_EQ(Parameter("UIVol"), 0.0f);

    // Volumes under the switches: half volume is -6 dB; a switch that is off keeps -80 whatever the volume.
    SoundManager::SetMusicVolume(0.5f);
    // 20 * log10(0.5) is about -6.02.
    EXPECT_NEAR(Parameter("MusicVol"), -6.02f, 0.01f);
    settings->ToggleMusic();
    // Full volume would give 0 dB if the switch were on, so a reading of -80 shows that the switch
    // wins over a later volume change.
    SoundManager::SetMusicVolume(1.0f);
    EXPECT_EQ(Parameter("MusicVol"), -80.0f);
}

TEST_F(AudioPlayTest, PauseMufflesTheGameplayMusicAndResumeRestoresIt) {
    BootToMainMenu();
    GameManager::instance->StartGame();
    RunSeconds(1.5f);
    // Starting values for the comparison: the filter is open and the loops are audible, so later
    // changes come from the pause.
    ASSERT_NEAR(Parameter("MenuFilter"), MusicSystem::FILTER_GAMEPLAY, 1.0f);
    ASSERT_EQ(Parameter("LoopsVol"), 0.0f);

    GameManager::instance->Pause();
    RunSeconds(0.5f);  // real time: the fade runs while the game is paused
    const float halfway = Parameter("MenuFilter");
    EXPECT_LT(halfway, MusicSystem::FILTER_GAMEPLAY);
    // Strictly between the two ends after 30 frames, which shows a gradual fade rather than a
    // jump. It also requires FILTER_SETTINGS to be the lower value.
    EXPECT_GT(halfway, MusicSystem::FILTER_SETTINGS);
    RunSeconds(0.7f);
    // Compared exactly, 72 frames after the pause: the fade must land on its end value, not just
    // come near it.
    EXPECT_EQ(Parameter("MenuFilter"), MusicSystem::FILTER_SETTINGS);
    EXPECT_EQ(Parameter("LoopsVol"), -80.0f) << "the runner's loops are muted while paused";
    EXPECT_TRUE(Sources().gameplay1Source->IsPlaying()) << "muffled, not stopped";

    // The cast gives null when another screen is current, so this also checks that pausing opened
    // the pause screen.
    auto* pause = dynamic_cast<PauseScreen*>(GameUI::instance->CurrentGameScreen());
    ASSERT_NE(pause, nullptr);
    pause->ResumeButton();
    // As long as the two waits after the pause together, 0.5 and 0.7 seconds, so the way back gets
    // the same time.
    RunSeconds(1.2f);
    EXPECT_NEAR(Parameter("MenuFilter"), MusicSystem::FILTER_GAMEPLAY, 1.0f);
    EXPECT_EQ(Parameter("LoopsVol"), 0.0f);
}

}  // namespace
