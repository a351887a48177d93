#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "engine/core/Application.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Image.h"
#include "game/flow/LoadingScene.h"
#include "game/flow/SceneInitializer.h"

namespace {

constexpr const char* GAME_SCENE = "TestGame";

class LoadingSceneTest : public flow_test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        GetEngine().Scenes().SetSourceProvider(
            [this](const std::string& name) -> std::unique_ptr<engine::SceneManager::SceneSource> {
                if (name != GAME_SCENE) return nullptr;
                ++loadRequests;
                screenAtLoad = {engine::Screen::width, engine::Screen::height};
                return std::make_unique<flow_test::CodeSceneSource>(
                    [this] {
                        ++builds;
                        engine::GameObject::Create("GameRoot");
                    },
                    readyAfterPolls);
            });
    }

    /// A loading scene like the packaged one: a bar and the scene reference.
    void CreateLoadingScene() {
        loadingScene = &GetEngine().Scenes().CreateScene("Loading");
        GetEngine().Scenes().SetActiveScene(loadingScene);
        bar = engine::GameObject::CreateIn(*loadingScene, "Bar")->AddComponent<engine::Image>();
        bar->fillAmount = 0.5f;
        engine::GameObject* go = engine::GameObject::CreateIn(*loadingScene, "LoadingScene", false);
        component = go->AddComponent<LoadingScene>();
        component->loadingBar = bar;
        component->gameSceneReference = engine::AssetReference(GAME_SCENE);
        go->SetActive(true);
    }

    /// Runs frames until the loading scene has gone, recording the bar after each frame.
    bool RunToGameScene(float maxSeconds) {
        engine::Ref<engine::Image> barRef(bar);
        return RunUntil(
            [&] {
                if (engine::Image* b = barRef.Get()) fills.push_back(b->fillAmount);
                return !barRef;
            },
            maxSeconds);
    }

    int readyAfterPolls = 0;
    int loadRequests = 0;
    int builds = 0;
    std::pair<int, int> screenAtLoad{0, 0};
    engine::Scene* loadingScene = nullptr;
    engine::Image* bar = nullptr;
    LoadingScene* component = nullptr;
    std::vector<float> fills;
};

TEST_F(LoadingSceneTest, HandsOverToTheGameSceneAndUnloadsItself) {
    Tribbon::initialized = true;
    readyAfterPolls = 5;
    CreateLoadingScene();
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);
    EXPECT_FALSE(LoadingScene::passed);
    // The bar is drawn at the game's multisample count from the start.
    EXPECT_EQ(engine::QualitySettings::antiAliasing, SceneInitializer::ANTI_ALIASING);

    ASSERT_TRUE(RunToGameScene(5.0f));
    EXPECT_TRUE(LoadingScene::passed);
    EXPECT_EQ(loadRequests, 1);
    EXPECT_EQ(builds, 1);
    engine::Scene* active = GetEngine().Scenes().GetActiveScene();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetName(), GAME_SCENE);
    EXPECT_NE(active->Find("GameRoot"), nullptr);
    EXPECT_EQ(GetEngine().Scenes().GetSceneByName("Loading"), nullptr);

    // The bar only grows: the intro to 0.1, the progress to 0.8, the outro to 1.
    ASSERT_FALSE(fills.empty());
    for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]) << "frame " << i;
    // fills[0] is before the first frame; the intro adds 1/12 of 0.1 per frame.
    EXPECT_NEAR(fills[6], 0.05f, 0.002f);
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
}

TEST_F(LoadingSceneTest, HoldsAtTheProgressMarkUntilTheSdkIsInitialised) {
    Tribbon::initialized = false;
    CreateLoadingScene();
    RunFrames(300);
    EXPECT_FLOAT_EQ(bar->fillAmount, LoadingScene::PROGRESS_END);
    EXPECT_TRUE(component->IsSceneLoaded());
    // Loaded, but held back from activation.
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(GetEngine().Scenes().GetSceneByName(GAME_SCENE), nullptr);
    EXPECT_FALSE(LoadingScene::passed);

    Tribbon::initialized = true;
    ASSERT_TRUE(RunToGameScene(2.0f));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(GetEngine().Scenes().GetActiveScene()->GetName(), GAME_SCENE);
}

TEST_F(LoadingSceneTest, ProgressPhaseEndsAtOnceWhenTheSceneIsLoaded) {
    Tribbon::initialized = true;
    readyAfterPolls = 0;
    CreateLoadingScene();
    ASSERT_TRUE(RunToGameScene(5.0f));
    // From just past the intro straight to 0.8: no frame shows the bar part of the way.
    for (float f : fills) EXPECT_FALSE(f > 0.2f && f < LoadingScene::PROGRESS_END) << f;
    EXPECT_GE(fills.back(), LoadingScene::PROGRESS_END);
}

TEST_F(LoadingSceneTest, SlowLoadsLetTheBarCreepTowardsTheProgressMark) {
    Tribbon::initialized = true;
    readyAfterPolls = 1000000;
    CreateLoadingScene();
    // Just into the progress phase the load reports 0.45, and the bar takes that.
    RunFrames(13 + 3);
    const float reported = engine::Mathf::Lerp(0.1f, 0.8f, 0.45f);
    EXPECT_GE(bar->fillAmount, reported);
    EXPECT_LT(bar->fillAmount, reported + 0.03f);
    // Then it creeps on at 0.5 per second of its own.
    const float before = bar->fillAmount;
    RunFrames(30);
    EXPECT_NEAR(bar->fillAmount - before, 0.7f * 0.5f * 30.0f / 60.0f, 0.002f);
    // The phase is over once t reaches 1 (at most 2 s); the bar then holds at 0.8 while nothing is loaded.
    RunFrames(120);
    EXPECT_FLOAT_EQ(bar->fillAmount, LoadingScene::PROGRESS_END);
    EXPECT_FALSE(component->IsSceneLoaded());
    EXPECT_FALSE(LoadingScene::passed);
    EXPECT_EQ(builds, 0);
}

class LoadingSceneStartTest : public LoadingSceneTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        engine::Application::headless = wasHeadless;
        LoadingSceneTest::TearDown();
    }
    const bool wasHeadless = engine::Application::headless;
};

TEST_P(LoadingSceneStartTest, ADisplayLoadsTheGameSceneBehindTheIntroAHeadlessRunAfterIt) {
    const bool headless = GetParam();
    engine::Application::headless = headless;
    Tribbon::initialized = true;
    readyAfterPolls = 1000000;
    CreateLoadingScene();
    RunFrames(2);
    EXPECT_EQ(loadRequests, headless ? 0 : 1);
    RunFrames(20);  // past the intro
    EXPECT_EQ(loadRequests, 1);
}

INSTANTIATE_TEST_SUITE_P(DisplayOrHeadless, LoadingSceneStartTest, ::testing::Bool());

struct ResolutionCase {
    int apiLevel;
    int presetWidth, presetHeight;  // 0: taken from the screen
    int width, height;
};

class LoadingSceneResolutionTest : public LoadingSceneTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(LoadingSceneResolutionTest, LowEndDevicesDropTo80PercentBeforeLoading) {
    const ResolutionCase& c = GetParam();
    engine::NativeBridge::SetProfile({c.apiLevel, true});
    LoadingScene::defaultResWidth = c.presetWidth;
    LoadingScene::defaultResHeight = c.presetHeight;
    Tribbon::initialized = true;
    CreateLoadingScene();
    ASSERT_TRUE(RunToGameScene(5.0f));
    EXPECT_EQ(screenAtLoad, std::make_pair(c.width, c.height));
    EXPECT_EQ(engine::Screen::width, c.width);
    EXPECT_EQ(engine::Screen::height, c.height);
    EXPECT_GT(LoadingScene::defaultResRate, 0);
    EXPECT_FALSE(component == nullptr);
}

INSTANTIATE_TEST_SUITE_P(Devices, LoadingSceneResolutionTest,
                         ::testing::Values(ResolutionCase{27, 0, 0, 432, 768},         // 540 x 960 screen
                                           ResolutionCase{28, 0, 0, 540, 960},         // not low-end
                                           ResolutionCase{27, 1081, 1921, 865, 1537},  // rounded up
                                           ResolutionCase{33, 1000, 2000, 540, 960}));

TEST_F(LoadingSceneTest, DisplayResolutionIsTakenOnlyWhileUnknown) {
    LoadingScene::defaultResWidth = 720;
    LoadingScene::defaultResHeight = 0;
    CreateLoadingScene();
    EXPECT_EQ(LoadingScene::defaultResWidth, 720);
    EXPECT_EQ(LoadingScene::defaultResHeight, engine::Screen::height);
}

}  // namespace
