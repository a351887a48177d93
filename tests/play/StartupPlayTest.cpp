// Headless play-through of the real content: process start through the loading scene to the main menu, one
// run that fails, and the restart into a fresh game scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PackagedGameFixture.h"
#include "TestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/platform/FileIo.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/GameBoot.h"

namespace {

class StartupPlayTest : public PackagedGameFixture {
protected:
    static bool InMainMenuWithTheFadeUp(const engine::Ref<GameManager>& notThis = {}) {
        GameManager* gm = GameManager::instance.Get();
        ScreenFade* fade = ScreenFade::instance.Get();
        return gm != nullptr && gm != notThis.Get() && gm->currentGameState == GameState::MainMenu && fade != nullptr &&
               !fade->IsFading() && fade->Alpha() == 0.0f;
    }
    static std::string ActiveSceneName() {
        engine::Scene* s = engine::Engine::Current()->Scenes().GetActiveScene();
        return s ? s->GetName() : std::string();
    }
    static int EventCount(const std::string& name) {
        int n = 0;
        for (const auto& e : engine::PublisherNativeSdk::SentEvents()) n += e.eventName == name;
        return n;
    }
    engine::Json ReadSave() const {
        auto text = engine::FileIo::ReadText(DataPath() / "SaveData.json");
        return text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
    }
};

TEST_F(StartupPlayTest, LaunchToMainMenuThenARunAndARestart) {
    boot = std::make_unique<GameBoot>(GetEngine(), GameBoot::Options{});
    ASSERT_TRUE(boot->Start());

    // Start-up: the loading scene hands over to the game scene, which reaches the main menu behind the cover and
    // then fades the cover away.
    ASSERT_TRUE(RunUntil([] { return InMainMenuWithTheFadeUp(); }, 10.0f)) << LogDump();
    EXPECT_TRUE(LoadingScene::passed);
    EXPECT_TRUE(Tribbon::initialized);
    EXPECT_TRUE(SceneInitializer::remotesLoaded);
    EXPECT_EQ(ActiveSceneName(), "GameScene");
    EXPECT_EQ(GetEngine().Scenes().GetSceneByName("LoadingScene"), nullptr);
    EXPECT_EQ(GetEngine().Scenes().SceneCount(), 1);
    EXPECT_EQ(GameUI::instance->CurrentGameScreen()->type, GameScreenType::MainMenu);
    EXPECT_EQ(GameManager::LastStateName(), "MainMenu");
    EXPECT_EQ(EventCount("app_start"), 1);
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime, 0.02f);
    ASSERT_TRUE(AssetManager::instance);
    EXPECT_TRUE(AssetManager::instance->IsInitialized());
    EXPECT_EQ(AssetManager::instance->Layers().ground, 512);
    ASSERT_NE(AssetManager::instance->Shakes().playerDeath.Get(), nullptr);

    // First launch: the progress file exists with the current version and defaults; settings wait for a change.
    engine::Json save = ReadSave();
    ASSERT_TRUE(save.is_object());
    EXPECT_EQ(save["saveVersion"], "1.0.1");
    EXPECT_EQ(save["currentLevel"], 0);
    EXPECT_EQ(save["gemCount"], 0);
    EXPECT_EQ(save["keyCount"], 0);
    EXPECT_EQ(save["previousFinisherSequence"], "");
    EXPECT_TRUE(save["jackpotFinishBlocks"].is_array() && save["jackpotFinishBlocks"].empty());
    EXPECT_FALSE(std::filesystem::exists(DataPath() / "Settings.json"));

    // The run.
    engine::Ref<GameManager> first = GameManager::instance;
    engine::Ref<MusicSystem> music = MusicSystem::instance;
    ASSERT_TRUE(music);
    first->StartGame();
    EXPECT_EQ(first->currentGameState, GameState::Gameplay);
    EXPECT_EQ(GameUI::instance->CurrentGameScreen()->type, GameScreenType::GamePlay);
    ASSERT_TRUE(Player::instance);
    EXPECT_TRUE(Player::instance->IsRunning());
    RunFrames(60);
    first->GameOver();
    EXPECT_EQ(first->currentGameState, GameState::GameOver);
    EXPECT_EQ(GameManager::LastStateName(), "GameOver");
    ASSERT_EQ(EventCount("level_start"), 1);
    ASSERT_EQ(EventCount("level_fail"), 1);
    for (const auto& e : engine::PublisherNativeSdk::SentEvents()) {
        if (e.eventName == "level_start" || e.eventName == "level_fail") {
            EXPECT_EQ(e.level, 1) << e.eventName;
        }
    }

    // The game-over continue button: a fresh game scene, again in the main menu once its cover is gone.
    first->RestartScene("ad_interstitial_game_over_continue");
    ASSERT_TRUE(RunUntil([&] { return !first && InMainMenuWithTheFadeUp(first); }, 10.0f)) << LogDump();
    EXPECT_EQ(ActiveSceneName(), "GameScene");
    EXPECT_EQ(GetEngine().Scenes().SceneCount(), 1);
    EXPECT_EQ(GameManager::LastStateName(), "MainMenu");
    EXPECT_FALSE(GameManager::instance->paused);
    EXPECT_TRUE(AssetManager::instance->IsInitialized());
    // Process-wide objects stayed: the music system and the SDK's object.
    EXPECT_EQ(MusicSystem::instance.Get(), music.Get());
    EXPECT_TRUE(Tribbon::instance);
    // A failed run banks nothing; the file is unchanged.
    EXPECT_EQ(ReadSave(), save);
    EXPECT_EQ(Save::gameData.currentLevel, 0);
    EXPECT_EQ(CountLog(engine::Log::Level::Error), 0u) << LogDump();
}

}  // namespace
