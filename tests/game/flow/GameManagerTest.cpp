/*
 * Plays GameManager against a small scene built in code and checks what the rest of the game gets
 * to see: state, screen, camera, music, pause, time scale, reported events, vibration, saved
 * totals and the scene reload. The base fixture builds the rig and runs one frame, so a test body
 * begins in the main menu. Two tables drive derived fixtures: one pairs a list of calls with where
 * they lead, the other pairs collected gems and keys with the totals banked. Save::gameData and
 * Vibration::enabled are process-wide, so tests set the values they rely on before starting a run.
 * The restart tests add a scene provider that builds a second rig in place of the first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/FileIo.h"
#include "game/flow/GameManager.h"

namespace {

using flow_test::GameRig;

// Owns the shake preset, which the rig receives as a bare pointer; the preset must therefore exist
// before BuildGameRig and outlast the objects built there. Derived fixtures have to call this
// SetUp first, since they reach into the rig.
class GameManagerTest : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        playerDeath = std::make_unique<CameraShakeImpactData>();
        playerDeath->power = 0.8f;
        playerDeath->haptic = HapticTypes::HeavyImpact;
        rig = flow_test::BuildGameRig(playerDeath.get());
        RunFrames(1);  // GameManager enters MainMenu before its first frame
    }
    // The base teardown comes first so that the preset is still alive while the base fixture takes
    // the scene down; resetting it earlier would leave the rig with a dangling pointer.
    void TearDown() override {
        FlowFixture::TearDown();
        playerDeath.reset();
    }

    GameManager& Gm() { return *rig.gameManager; }
    std::filesystem::path ProgressFile() const { return DataPath() / "SaveData.json"; }

    std::unique_ptr<CameraShakeImpactData> playerDeath;
    GameRig rig;
};

// Makes no calls of its own, so what it sees is the work of the single frame in SetUp. The
// transition table leans on this starting point: calls ignored in the main menu must leave exactly
// this state and screen.
TEST_F(GameManagerTest, EntersMainMenuBeforeItsFirstFrame) {
    EXPECT_EQ(Gm().currentGameState, GameState::MainMenu);
    EXPECT_EQ(rig.CurrentScreen(), GameScreenType::MainMenu);
    EXPECT_EQ(rig.cameras->CurrentCameraType(), GameCameraType::MainMenu);
    EXPECT_EQ(GameManager::LastStateName(), "MainMenu");
}

// Every state opens the screen and camera of its number with its blend; the music only reacts to a completed
// level, by playing cue 3.
TEST_F(GameManagerTest, EachStateSelectsItsScreenCameraAndMusic) {
    // The vector owns the clips while the rig's music lists hold bare pointers to them, so it has
    // to live to the end of the test. Four clips are needed because the completed level plays
    // index 3.
    std::vector<std::unique_ptr<engine::AudioClip>> cues;
    for (int i = 0; i < 4; ++i) {
        cues.push_back(engine::AudioClip::Create("cue" + std::to_string(i), 4800, 1, 48000));
        rig.music->cueClips.soundCues.push_back(cues.back().get());
    }
    auto* source = engine::GameObject::Create("Cues")->AddComponent<engine::AudioSource>();
    rig.music->musicSources.soundCues = source;

    struct Case {
        GameState state;
        GameScreenType screen;
        GameCameraType camera;
        float blend;
        bool cue;
    };
    // The rig is already in MainMenu, so the table opens with Gameplay and returns to the menu
    // from GameOver; that way each row is a real change of state. SetGameState is called directly,
    // which leaves out the conditions that StartGame, GameOver and LevelComplete put on a
    // transition.
    const Case cases[] = {
        {GameState::Gameplay, GameScreenType::GamePlay, GameCameraType::InGame, 0.75f, false},
        {GameState::GameOver, GameScreenType::GameOver, GameCameraType::GameOver, 2.0f, false},
        {GameState::MainMenu, GameScreenType::MainMenu, GameCameraType::MainMenu, 0.0f, false},
        {GameState::LevelComplete, GameScreenType::LevelComplete, GameCameraType::LevelComplete, 0.75f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameManager::StateName(c.state));
        // Emptying the source before each change means that a clip found afterwards was set by
        // this state, and that a null clip shows the state left the music alone.
        source->Stop();
        source->clip = nullptr;
        Gm().SetGameState(c.state);
        EXPECT_EQ(Gm().currentGameState, c.state);
        EXPECT_EQ(rig.CurrentScreen(), c.screen);
        EXPECT_EQ(rig.cameras->CurrentCameraType(), c.camera);
        EXPECT_FLOAT_EQ(rig.cameras->LastTransitionDuration(), c.blend);
        EXPECT_EQ(source->clip.Get(), c.cue ? cues[MusicSystem::CUE_LEVEL_COMPLETE].get() : nullptr);
        EXPECT_EQ(source->IsPlaying(), c.cue);
        // Only the current screen stays open.
        for (const auto& [type, screen] : rig.ui->Screens()) EXPECT_EQ(screen->IsOpen(), type == c.screen);
    }
}

// Complete and CompleteDeferred both call LevelComplete, with true and false. The first enters the
// LevelComplete state at once; the second reports the completion but stays in Gameplay until
// EnterLevelComplete sets the state.
enum class Op { Start, Over, Complete, CompleteDeferred, EnterLevelComplete, Pause, Unpause };

// One row of the transition table. The name becomes part of the test's name, so it must be unique
// in the table and made of letters, digits or underscores. The three counts are totals over the
// whole list of calls, not those of the last call.
struct TransitionCase {
    const char* name;
    std::vector<Op> ops;
    GameState state;
    GameScreenType screen;
    bool paused;
    float timeScale;
    std::size_t starts, fails, completes;
};

// Each row runs as a test of its own with a fresh SetUp, so calls from one row cannot affect the
// next.
class GameManagerTransitionTest : public GameManagerTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(GameManagerTransitionTest, FollowsTheTransitionTable) {
    const TransitionCase& c = GetParam();
    // The calls follow one another with no frame in between, so each must take effect immediately
    // for the next to see it. Nothing is checked until the list is done.
    for (Op op : c.ops) {
        switch (op) {
            case Op::Start:
                Gm().StartGame();
                break;
            case Op::Over:
                Gm().GameOver();
                break;
            case Op::Complete:
                Gm().LevelComplete(true);
                break;
            case Op::CompleteDeferred:
                Gm().LevelComplete(false);
                break;
            case Op::EnterLevelComplete:
                Gm().SetGameState(GameState::LevelComplete);
                break;
            case Op::Pause:
                Gm().Pause();
                break;
            case Op::Unpause:
                Gm().Unpause();
                break;
        }
    }
    EXPECT_EQ(Gm().currentGameState, c.state);
    EXPECT_EQ(rig.CurrentScreen(), c.screen);
    EXPECT_EQ(Gm().paused, c.paused);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, c.timeScale);
    // The counts catch repeats that the final state hides. Start, Over, Over ends in GameOver
    // whether or not the second call acted, but one level_fail shows that it was ignored.
    EXPECT_EQ(Events("level_start").size(), c.starts);
    EXPECT_EQ(Events("level_fail").size(), c.fails);
    EXPECT_EQ(Events("level_complete").size(), c.completes);
}

using S = GameState;
using T = GameScreenType;
// Each case: the calls, then the state, screen, paused flag and time scale reached, then the number of
// level_start, level_fail and level_complete events sent.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, GameManagerTransitionTest, ::testing::Values(
    TransitionCase{"GameOverInMainMenuIsIgnored", {Op::Over}, S::MainMenu, T::MainMenu, false, 1, 0, 0, 0},
    TransitionCase{"LevelCompleteInMainMenuIsIgnored", {Op::Complete}, S::MainMenu, T::MainMenu, false, 1, 0, 0, 0},
    TransitionCase{"StartGameDuringARunIsIgnored", {Op::Start, Op::Start}, S::Gameplay, T::GamePlay, false, 1, 1, 0, 0},
    TransitionCase{"GameOverEndsTheRun", {Op::Start, Op::Over}, S::GameOver, T::GameOver, false, 1, 1, 1, 0},
    TransitionCase{"SecondGameOverIsIgnored", {Op::Start, Op::Over, Op::Over},
                   S::GameOver, T::GameOver, false, 1, 1, 1, 0},
    TransitionCase{"GameOverAfterLevelCompleteIsIgnored", {Op::Start, Op::Complete, Op::Over},
                   S::LevelComplete, T::LevelComplete, false, 1, 1, 0, 1},
    TransitionCase{"LevelCompleteAfterGameOverIsIgnored", {Op::Start, Op::Over, Op::Complete},
                   S::GameOver, T::GameOver, false, 1, 1, 1, 0},
    TransitionCase{"SecondLevelCompleteIsIgnored", {Op::Start, Op::Complete, Op::Complete},
                   S::LevelComplete, T::LevelComplete, false, 1, 1, 0, 1},
    TransitionCase{"DeferredCompletionStaysInGameplay", {Op::Start, Op::CompleteDeferred},
                   S::Gameplay, T::GamePlay, false, 1, 1, 0, 1},
    TransitionCase{"DeferredCompletionReportsOnce", {Op::Start, Op::CompleteDeferred, Op::EnterLevelComplete},
                   S::LevelComplete, T::LevelComplete, false, 1, 1, 0, 1},
    TransitionCase{"GameOverStillActsAfterDeferredCompletion", {Op::Start, Op::CompleteDeferred, Op::Over},
                   S::GameOver, T::GameOver, false, 1, 1, 1, 1},
    TransitionCase{"PauseStillActsAfterDeferredCompletion", {Op::Start, Op::CompleteDeferred, Op::Pause},
                   S::Gameplay, T::Pause, true, 0, 1, 0, 1},
    TransitionCase{"PauseOutsideARunIsIgnored", {Op::Pause}, S::MainMenu, T::MainMenu, false, 1, 0, 0, 0},
    TransitionCase{"PauseAfterGameOverIsIgnored", {Op::Start, Op::Over, Op::Pause},
                   S::GameOver, T::GameOver, false, 1, 1, 1, 0},
    TransitionCase{"UnpauseWhenNotPausedIsIgnored", {Op::Start, Op::Unpause},
                   S::Gameplay, T::GamePlay, false, 1, 1, 0, 0},
    TransitionCase{"PauseHoldsTheRun", {Op::Start, Op::Pause}, S::Gameplay, T::Pause, true, 0, 1, 0, 0},
    TransitionCase{"PauseTwiceThenUnpauseOnce", {Op::Start, Op::Pause, Op::Pause, Op::Unpause},
                   S::Gameplay, T::GamePlay, false, 1, 1, 0, 0}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(GameManagerTest, StartGameReportsTheOneBasedLevelAndStartsThePawn) {
    // The saved level is a zero-based index while events carry a one-based number: index 0 is
    // reported as 1, and index 4 further down as 5.
    Save::gameData.currentLevel = 0;
    // Lets the clock move on from zero; otherwise a timer start that was never set would equal the
    // current time and the check would prove nothing.
    RunFrames(30);
    Gm().StartGame();
    ASSERT_EQ(Events("level_start").size(), 1u);
    EXPECT_EQ(Events("level_start")[0].level, 1);
    EXPECT_EQ(Events("level_start")[0].context, "");
    EXPECT_TRUE(rig.player->IsRunning());
    EXPECT_FLOAT_EQ(rig.debugPanel->timerStartTime, static_cast<float>(engine::Time::time));
    EXPECT_GT(rig.debugPanel->timerStartTime, 0.0f);

    // Changing the index in the middle of the run shows that level_fail takes the level at the
    // moment of failure, not the one noted by StartGame.
    Save::gameData.currentLevel = 4;
    Gm().GameOver();
    ASSERT_EQ(Events("level_fail").size(), 1u);
    EXPECT_EQ(Events("level_fail")[0].level, 5);
}

TEST_F(GameManagerTest, GameOverVibratesAndShakesWithThePlayerDeathPreset) {
    engine::NativeBridge::SetProfile({33, true});
    Vibration::enabled = true;
    Gm().StartGame();
    // Drops whatever was recorded up to and including StartGame, so the two calls counted below
    // come from GameOver alone.
    engine::NativeBridge::ClearRecordedVibrations();
    Gm().GameOver();
    // The preset's power, less the first decay step of the shake, which runs at once.
    EXPECT_NEAR(rig.shaker->Trauma(), 0.8f, 0.05f);
    const auto& calls = engine::NativeBridge::RecordedVibrations();
    // The failure waveform, then the preset's own haptic (heavy impact).
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].timings, (std::vector<std::int64_t>{0, 40, 30, 40, 30, 80, 30, 30}));
    EXPECT_EQ(calls[1].timings, (std::vector<std::int64_t>{0, 80}));
}

// The switch silences both the failure waveform and the preset's haptic but leaves the camera
// shake at full strength, so the two effects must not share one condition.
TEST_F(GameManagerTest, GameOverWithVibrationSwitchedOffDoesNotVibrate) {
    Vibration::enabled = false;
    Gm().StartGame();
    engine::NativeBridge::ClearRecordedVibrations();
    Gm().GameOver();
    EXPECT_TRUE(engine::NativeBridge::RecordedVibrations().empty());
    // The preset's power, less the first decay step of the shake, which runs at once.
    EXPECT_NEAR(rig.shaker->Trauma(), 0.8f, 0.05f);
}

// One row of the banking table: what is saved, what the run collected, the totals expected
// afterwards, how often each refresh event fires, and whether the key reset is logged.
struct BankCase {
    const char* name;
    int savedGems, savedKeys, runGems, runKeys;
    int gems, keys;
    int gemRefreshes, keyRefreshes;
    bool resetLogged;
};

class GameManagerBankTest : public GameManagerTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(GameManagerBankTest, BanksTheRunAndSaves) {
    const BankCase& c = GetParam();
    Save::gameData.gemCount = c.savedGems;
    Save::gameData.keyCount = c.savedKeys;
    // The run's counts are set before StartGame, so the expected sums also require that StartGame
    // leaves them alone.
    rig.levels->gemsCollected = c.runGems;
    rig.levels->keysCollected = c.runKeys;
    int gemRefreshes = 0, keyRefreshes = 0;
    // The counters are locals captured by reference, so these listeners are usable only while the
    // test body runs.
    GameEvents::EventManager::refreshGemCountEvent.AddListener([&] { ++gemRefreshes; });
    GameEvents::EventManager::refreshKeyCountEvent.AddListener([&] { ++keyRefreshes; });
    Gm().StartGame();
    // Clears any file written so far, so the one read below must come from LevelComplete. Removing
    // a file that does not exist is no error here.
    std::filesystem::remove(ProgressFile());

    Gm().LevelComplete(true);

    EXPECT_EQ(Save::gameData.gemCount, c.gems);
    EXPECT_EQ(Save::gameData.keyCount, c.keys);
    EXPECT_EQ(gemRefreshes, c.gemRefreshes);
    EXPECT_EQ(keyRefreshes, c.keyRefreshes);
    EXPECT_EQ(HasLog(engine::Log::Level::Info, "Chest game reached, reseting keys to 0 for testing purposes!"),
              c.resetLogged);
    // Saved even when nothing was collected.
    auto text = engine::FileIo::ReadText(ProgressFile());
    ASSERT_TRUE(text.has_value());
    auto doc = engine::Json::parse(*text);
    EXPECT_EQ(doc["gemCount"], c.gems);
    EXPECT_EQ(doc["keyCount"], c.keys);
    EXPECT_EQ(doc["saveVersion"], "1.0.1");
}

// Traced through: 10 + 25 gems and 0 + 1 keys give 35 and 1 with one refresh each. Keys reset at
// three: 2 + 1 ends at 0, and the refresh still fires because a key was collected. In the last row
// 3 saved keys also reset, but with no key from the run there is no key refresh, while 5 + 5 gems
// give 10 and one gem refresh.
INSTANTIATE_TEST_SUITE_P(Table, GameManagerBankTest,
                         ::testing::Values(BankCase{"NothingCollected", 10, 1, 0, 0, 10, 1, 0, 0, false},
                                           BankCase{"GemsAndAKey", 10, 0, 25, 1, 35, 1, 1, 1, false},
                                           BankCase{"ThirdKeyResetsTheKeys", 0, 2, 0, 1, 0, 0, 0, 1, true},
                                           BankCase{"ManyKeysResetToo", 5, 3, 5, 0, 10, 0, 1, 0, true}),
                         [](const ::testing::TestParamInfo<BankCase>& info) { return std::string(info.param.name); });

// LevelComplete(false) has to save and report straight away, because the state change may come
// later. Deleting the file in between makes a second save visible: it would bring the file back.
TEST_F(GameManagerTest, DeferredCompletionSavesOnlyOnce) {
    Gm().StartGame();
    Gm().LevelComplete(false);
    ASSERT_TRUE(std::filesystem::exists(ProgressFile()));
    std::filesystem::remove(ProgressFile());
    Gm().SetGameState(GameState::LevelComplete);
    EXPECT_FALSE(std::filesystem::exists(ProgressFile()));
    EXPECT_EQ(Events("level_complete").size(), 1u);
}

// The scene reload: the game scene of this test is built in code by the scene provider.
class GameManagerRestartTest : public GameManagerTest {
protected:
    // The base SetUp must run first, since the provider and the asset reference both use its rig.
    // The name given to the reference has to match the one the provider answers to; for other
    // names it returns null.
    void SetUp() override {
        GameManagerTest::SetUp();
        rig.assets->gameSceneReference = engine::AssetReference("TestGameScene");
        GetEngine().Scenes().SetSourceProvider(
            [this](const std::string& name) -> std::unique_ptr<engine::SceneManager::SceneSource> {
                if (name != "TestGameScene") return nullptr;
                ++loads;
                // Sampled when the load is requested, while the first rig's cover still exists.
                // This records whether the screen was fully covered at that moment.
                coverAlphaAtLoad = rig.cover->alpha;
                return std::make_unique<flow_test::CodeSceneSource>(
                    [this] { rebuilt = flow_test::BuildGameRig(playerDeath.get()); }, 0);
            });
    }
    int loads = 0;
    // Starts outside the range of an alpha, so the later comparison with 1 cannot succeed unless a
    // load took place.
    float coverAlphaAtLoad = -1.0f;
    GameRig rebuilt;
};

TEST_F(GameManagerRestartTest, RestartFromPauseRunsTheFadeOnRealTimeThenReloadsTheScene) {
    Gm().StartGame();
    Gm().Pause();
    ASSERT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    rig.fade->SetFade(0.0f);
    // A Ref tells when its object has been destroyed, which a plain pointer could not; the wait
    // further down relies on it.
    engine::Ref<GameManager> old(&Gm());

    Gm().RestartScene("");
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(rig.fade->IsFading());
    EXPECT_TRUE(rig.cover->blocksRaycasts);
    // 0.35 s of fade at 60 frames per second, on real time: the cover rises, and the scene loads once it is up.
    float last = rig.cover->alpha;
    int frames = 0;
    // The limit of 60 frames ends the loop if the load never comes, so a fault shows as a failed
    // check and not as a hang. The cover is read again only while no load has been requested,
    // since afterwards it may go with the old scene.
    while (loads == 0 && frames < 60) {
        RunFrames(1);
        ++frames;
        if (loads == 0) {
            EXPECT_GE(rig.cover->alpha, last);
            last = rig.cover->alpha;
        }
    }
    // 0.35 s at 60 frames per second is 21 frames; the bounds leave room for a frame or two at
    // either end. Had the fade followed game time from a paused state, it would not have moved at
    // all.
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 23);
    EXPECT_FLOAT_EQ(coverAlphaAtLoad, 1.0f);
    // Both halves are needed: the old manager must be gone and a new one must have registered
    // itself. The extra frame after this gives the new manager time to enter MainMenu.
    ASSERT_TRUE(RunUntil([&] { return !old && GameManager::instance; }, 2.0f));
    EXPECT_EQ(loads, 1);
    RunFrames(1);
    EXPECT_EQ(GameManager::instance.Get(), rebuilt.gameManager);
    EXPECT_EQ(GameManager::instance->currentGameState, GameState::MainMenu);
    EXPECT_FALSE(GameManager::instance->paused);
}

TEST_F(GameManagerRestartTest, RestartWithoutAnAssetManagerIsLoggedAndStays) {
    // Takes the asset manager away at once, so RestartScene finds none when the fade is over. The
    // fade is cut to 0.05 s, three frames, so the ten frames run below reach past its end. The
    // expected outcome is an error in the log, no load, and the current manager still in place.
    engine::DestroyImmediate(&rig.assets->GetGameObject());
    rig.fade->fadeOutDuration = 0.05f;
    Gm().RestartScene("ad_interstitial_game_over_continue");
    RunFrames(10);
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "there is no asset manager"));
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(GameManager::instance);
}

}  // namespace
