// Headless play-through of the real content with the developer tools: launch choices through the game
// debugger, the debug panels and the developer console of the packaged game scene, across a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PackagedGameFixture.h"
#include "TestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "game/flow/GameBoot.h"
#include "game/flow/GameDebugger.h"
#include "game/levels/Environment.h"
#include "game/levels/EnvironmentManager.h"
#include "game/levels/LevelManager.h"
#include "game/pawn/PoleSkinData.h"
#include "game/ui/AudioDebugPanel.h"
#include "game/ui/Console.h"

namespace {

// Boots the game with launch choices already set, checks that they and the debug tools took
// effect, then restarts the level from the debug panel and repeats the checks in the new scene.
// The fixture turns the debug-build flag on before the game exists and puts the old value back
// after the game is gone. Much of the state is static (instances, launch overrides, save data), so
// the overrides are set before Start, and the checks wait until the main menu has settled.
class DeveloperToolsPlayTest : public PackagedGameFixture {
protected:
    void SetUp() override {
        PackagedGameFixture::SetUp();
        wasDebugBuild = engine::Application::isDebugBuild;
        engine::Application::isDebugBuild = true;
    }
    void TearDown() override {
        // The game goes down while the debug flag is still on, so its teardown sees the same
        // setting as its run; the reset in the base class then finds nothing left to destroy.
        boot.reset();
        engine::Application::isDebugBuild = wasDebugBuild;
        PackagedGameFixture::TearDown();
    }
    // After a restart is requested the old manager can still be the instance and still report
    // MainMenu, so a caller passes it as notThis to wait for a different one. The fade must also
    // have ended fully transparent.
    static bool InMainMenu(const GameManager* notThis = nullptr) {
        GameManager* gm = GameManager::instance.Get();
        ScreenFade* fade = ScreenFade::instance.Get();
        return gm != nullptr && gm != notThis && gm->currentGameState == GameState::MainMenu && fade != nullptr &&
               !fade->IsFading() && fade->Alpha() == 0.0f;
    }
    static std::string PatternsOfTheLevel() {
        std::string names;
        for (const engine::Ref<Pattern>& p : LevelManager::instance->currentLevelPatterns) {
            std::string name = p ? p->GetGameObject().GetName() : "(none)";
            // A name such as Forward_Walls(Clone) is cut to Forward_Walls so that it compares
            // equal to the pattern asked for; an empty reference shows as (none) and is not
            // dereferenced.
            if (const std::size_t cut = name.find("(Clone)"); cut != std::string::npos) name.resize(cut);
            names += (names.empty() ? "" : ";") + name;
        }
        return names;
    }

    bool wasDebugBuild = true;
};

TEST_F(DeveloperToolsPlayTest, LaunchChoicesPlayTheChosenPatternWithTheToolsWiredIn) {
    GameDebugger::launchOverrides = {"Forward_Walls", "Environment_Desert", "PoleSkin_Gold", 4};
    boot = std::make_unique<GameBoot>(GetEngine(), GameBoot::Options{});
    ASSERT_TRUE(boot->Start());
    ASSERT_TRUE(RunUntil([] { return InMainMenu(); }, 10.0f)) << LogDump();

    for (int scene = 0; scene < 2; ++scene) {
        SCOPED_TRACE(scene == 0 ? "first game scene" : "after a restart");
        ASSERT_TRUE(GameDebugger::instance);
        ASSERT_TRUE(LevelManager::currentLevelData);
        EXPECT_EQ(LevelManager::currentLevelData->GetName(), "DebugPatternLevel");
        EXPECT_TRUE(LevelManager::currentLevelIsDebug);
        EXPECT_EQ(PatternsOfTheLevel(), "Forward_Walls;Forward_Walls;Forward_Walls;Forward_Walls;Forward_Walls");
        ASSERT_TRUE(EnvironmentManager::instance && EnvironmentManager::instance->currentEnvironment);
        EXPECT_EQ(EnvironmentManager::instance->currentEnvironment->GetName(), "Environment_Desert");
        ASSERT_TRUE(GameDebugger::instance->debugPoleSkin);
        EXPECT_EQ(GameDebugger::instance->debugPoleSkin->GetName(), "PoleSkin_Gold");
        EXPECT_EQ(Save::gameData.currentLevel, 4) << "the start level is taken once, then kept";

        // The panels and the console of the packaged scene.
        ASSERT_NE(GameUI::instance->DebugPanel(), nullptr);
        ASSERT_TRUE(GameUI::instance->DebugPanel()->panel);
        AudioDebugPanel* audio = GameUI::instance->AudioDebugPanel();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->debugSliders.size(), 3u) << "Music, Gameplay and UI expose a volume";
        ASSERT_TRUE(Kelvaro::Console::instance);
        EXPECT_EQ(Kelvaro::Console::instance->GetGameObject().GetScene(),
                  &GetEngine().Scenes().DontDestroyOnLoadScene());

        // Only the first pass restarts the level; the second ends here, after repeating the checks
        // on the new scene.
        if (scene == 1) break;
        engine::Ref<Kelvaro::Console> console = Kelvaro::Console::instance;
        Kelvaro::Console::instance->ExecuteCommand("time scale 0.5");
        EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.5f);
        // Kept for its address alone, which InMainMenu compares with the current instance; do not
        // dereference it once the scene has been reloaded.
        GameManager* first = GameManager::instance.Get();
        GameUI::instance->DebugPanel()->RestartLevel();
        ASSERT_TRUE(RunUntil([&] { return InMainMenu(first); }, 10.0f)) << LogDump();
        EXPECT_EQ(Kelvaro::Console::instance.Get(), console.Get()) << "the console survives the scene load";
    }
    EXPECT_EQ(CountLog(engine::Log::Level::Error), 0u) << LogDump();
}

}  // namespace
