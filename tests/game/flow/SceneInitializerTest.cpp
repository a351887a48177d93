/*
 * Drives a SceneInitializer through simulated frames and checks when it starts asset
 * initialisation, what it loads at once and which global settings it touches. The fixture builds
 * the rig and hooks a fresh event to its assets before a test creates the initializer, because
 * creation alone sets the work in motion. Results are read from the rig and from static state such
 * as remotesLoaded and the target frame rate. As that state is global, the flags a scenario
 * depends on have to be set before CreateInitializer is called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "FlowTestSupport.h"
#include "engine/core/Application.h"
#include "engine/platform/FileIo.h"
#include "engine/render/QualitySettings.h"
#include "game/flow/GameEventListener.h"
#include "game/flow/SceneInitializer.h"

namespace {

class SceneInitializerTest : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // Zeroed so that a rate left by an earlier test cannot satisfy the frame-rate check.
        engine::Application::targetFrameRate = 0;
        event = std::make_unique<GameEvents::GameEvent>();
        rig = flow_test::BuildGameRig();
        // The assets hold a raw pointer to the event, while the fixture keeps ownership.
        rig.assets->assetsInitializedEvent = event.get();
    }
    void TearDown() override {
        // The base teardown runs while the event is still alive, because the rig's assets keep
        // pointing at it until then.
        FlowFixture::TearDown();
        event.reset();
    }

    /// The game scene's creation: the initializer wakes now.
    SceneInitializer* CreateInitializer() {
        return engine::GameObject::Create("SceneInitializer")->AddComponent<SceneInitializer>();
    }

    std::unique_ptr<GameEvents::GameEvent> event;
    flow_test::GameRig rig;
};

TEST_F(SceneInitializerTest, FirstGameSceneWaitsForTheSdkThenInitialisesOneFrameLater) {
    Tribbon::initialized = false;
    CreateInitializer();
    RunFrames(10);
    EXPECT_FALSE(rig.assets->IsInitializationStarted());
    EXPECT_FALSE(SceneInitializer::remotesLoaded);

    Tribbon::initialized = true;
    // Two single-frame steps pin the order: the first frame after the SDK reports ready only sets
    // remotesLoaded, the second starts the initialisation.
    RunFrames(1);
    EXPECT_TRUE(SceneInitializer::remotesLoaded);
    EXPECT_FALSE(rig.assets->IsInitializationStarted());
    RunFrames(1);
    EXPECT_TRUE(rig.assets->IsInitializationStarted());
}

TEST_F(SceneInitializerTest, LaterGameScenesInitialiseExactlyOneFrameAfterCreation) {
    // Later scenes do not look at the SDK again, even if it were to report otherwise.
    SceneInitializer::remotesLoaded = true;
    Tribbon::initialized = false;
    RunFrames(3);
    // The cover starts transparent, so the alpha of 1 checked at the end has to come from the
    // initialisation.
    rig.fade->SetFade(0.0f);
    const int64_t created = engine::Time::frameCount;
    CreateInitializer();
    EXPECT_FALSE(rig.assets->IsInitializationStarted());
    RunFrames(1);
    EXPECT_EQ(engine::Time::frameCount, created + 1);
    EXPECT_TRUE(rig.assets->IsInitializationStarted());
    // Initialized covers the picture before the level spawns.
    EXPECT_FLOAT_EQ(rig.cover->alpha, 1.0f);
    EXPECT_TRUE(rig.cover->blocksRaycasts);
}

TEST_F(SceneInitializerTest, CreationLoadsTheSaveFilesAndSetsTheFrameRate) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the initializer reads it.
    std::ofstream(DataPath() / "SaveData.json") << R"({"saveVersion":"1.0.0","currentLevel":3,"gemCount":40})";
    Tribbon::initialized = true;
    CreateInitializer();
    // No frame has run since creation, so the load has to finish inside CreateInitializer.
    EXPECT_EQ(Save::gameData.currentLevel, 3);
    EXPECT_EQ(Save::gameData.gemCount, 40);
    EXPECT_EQ(engine::Application::targetFrameRate, SceneInitializer::TARGET_FRAME_RATE);
    // The older version was rewritten at once; the settings file waits for a change.
    auto text = engine::FileIo::ReadText(DataPath() / "SaveData.json");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(engine::Json::parse(*text)["saveVersion"], "1.0.1");
    EXPECT_FALSE(std::filesystem::exists(DataPath() / "Settings.json"));
}

TEST_F(SceneInitializerTest, OnlyTheFirstGameSceneSetsMultisamplingSoATurnedOffSettingStaysOff) {
    Tribbon::initialized = true;
    CreateInitializer();
    // An assertion, because the zero check below would prove nothing if the first creation had not
    // set the level.
    ASSERT_EQ(engine::QualitySettings::antiAliasing, SceneInitializer::ANTI_ALIASING);
    engine::QualitySettings::antiAliasing = 0;  // as the frame-budget watcher turns it off
    // No frame runs between the two creations, so the first one must already have marked the
    // multisampling step as done.
    CreateInitializer();
    EXPECT_EQ(engine::QualitySettings::antiAliasing, 0) << "the next level's scene does not raise it again";
}

TEST_F(SceneInitializerTest, InitialisationRaisesTheAssetsEventThatStartsTheSpawn) {
    int raised = 0;
    // Created inactive so that the event pair is in place before SetActive(true) brings the
    // listener to life.
    engine::GameObject* go = engine::GameObject::Create("Listener", nullptr, false);
    auto* listener = go->AddComponent<GameEvents::GameEventListener>();
    GameEvents::EventResponsePair pair;
    pair.event = event.get();
    pair.response.AddListener([&] { ++raised; });
    pair.response.AddCall(rig.levels, "OnAssetsInitialized");
    listener->eventResponsePairs.push_back(pair);
    go->SetActive(true);

    Tribbon::initialized = true;
    CreateInitializer();
    ASSERT_TRUE(RunUntil([&] { return raised > 0; }, 1.0f));
    // RunUntil stops at the first raise, so this rules out a second raise within that same frame.
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(rig.assets->IsInitialized());
    // The spawn stand-in fades the cover away.
    ASSERT_TRUE(RunUntil([&] { return !rig.fade->IsFading(); }, 2.0f));
    EXPECT_FLOAT_EQ(rig.cover->alpha, 0.0f);
    EXPECT_FALSE(rig.cover->blocksRaycasts);
}

struct LowEndCase {
    int apiLevel;
    bool lowEnd;
};

class SceneInitializerLowEndTest : public SceneInitializerTest, public ::testing::WithParamInterface<LowEndCase> {};

TEST_P(SceneInitializerLowEndTest, LowEndBelowApiLevel28) {
    engine::NativeBridge::SetProfile({GetParam().apiLevel, true});
    EXPECT_EQ(SceneInitializer::IsLowEndDevice(), GetParam().lowEnd);
    EXPECT_EQ(LoadingScene::IsLowEndDevice(), GetParam().lowEnd);
    // Preset to the wrong answer so that a stale flag cannot pass: for level 27 it starts false
    // and creation must turn it true.
    SceneInitializer::isLowEndDevice = !GetParam().lowEnd;
    CreateInitializer();
    EXPECT_EQ(SceneInitializer::isLowEndDevice, GetParam().lowEnd);
}

// 27 and 28 sit on either side of the limit; 21 and 33 confirm that the answer holds further away
// from it.
INSTANTIATE_TEST_SUITE_P(ApiLevels, SceneInitializerLowEndTest,
                         ::testing::Values(LowEndCase{21, true}, LowEndCase{27, true}, LowEndCase{28, false},
                                           LowEndCase{33, false}));

}  // namespace
