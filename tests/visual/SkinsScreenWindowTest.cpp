// In a real window: opens the skins screen from the main menu with mouse clicks, drags the runner carousel,
// picks a skin, boots the game again on the same save and plays a run in it, writing screenshots of each step to
// the temporary folder. Skips when no window or GL context can be had.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "game/assets/AssetManager.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/GameBoot.h"
#include "game/flow/GameManager.h"
#include "game/flow/Save.h"
#include "game/pawn/Player.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameUI.h"
#include "game/ui/InfiniScrollRect.h"
#include "game/ui/MenuScreen.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/SkinsScreen.h"

namespace {

class SkinsScreenWindowTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        flow_test::ResetFlowStatics();
        engine::DataFolder::SetContentPath(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content");
        window = std::make_unique<engine::Window>();
        engine::Window::Settings s;
        s.title = "Skystilt skins test";
        if (!window->Open(s)) GTEST_SKIP() << "no display for a GL window";
        Boot();
        if (!boot->HasGl()) GTEST_SKIP() << "no OpenGL 3.3 core context";
    }
    void TearDown() override {
        boot.reset();
        window.reset();
        flow_test::ResetFlowStatics();
        engine::DataFolder::SetContentPath({});
        engine::RenderSettings::Reset();
        engine::Shader::ClearGlobals();
        engine::Application::ResetQuit();
        engine::Input::Reset();
        EngineFixture::TearDown();
    }

    void Boot() {
        GameBoot::Options options;
        options.headless = false;
        boot = std::make_unique<GameBoot>(GetEngine(), options);
        ASSERT_TRUE(boot->Start());
    }
    /// A new process on the same data folder: the save files stay, everything else starts again.
    void Reboot() {
        boot.reset();
        flow_test::ResetFlowStatics();
        engine::Input::Reset();
        RestartEngine();
        Boot();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            GetEngine().RunFrames(1);
            window->SwapBuffers();
        }
    }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    SDL_Event Mouse(Uint32 type, float refX, float refYFromTop) const {
        const float scale = static_cast<float>(engine::Screen::width) / 1080.0f;
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window->Handle());
            e.motion.x = static_cast<int>(refX * scale);
            e.motion.y = static_cast<int>(refYFromTop * scale);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = SDL_GetWindowID(window->Handle());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(refX * scale);
            e.button.y = static_cast<int>(refYFromTop * scale);
            e.button.clicks = 1;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        return e;
    }
    /// A left click at a point of the 1080 x 1920 reference layout, measured from the top-left corner.
    void Click(float refX, float refYFromTop) {
        SDL_Event e = Mouse(SDL_MOUSEBUTTONDOWN, refX, refYFromTop);
        SDL_PushEvent(&e);
        Frames(2);
        e = Mouse(SDL_MOUSEBUTTONUP, refX, refYFromTop);
        SDL_PushEvent(&e);
        Frames(2);
    }
    /// Presses, moves the pointer by dx reference units in a few frames, and lets go.
    void Drag(float refX, float refYFromTop, float dx) {
        SDL_Event e = Mouse(SDL_MOUSEBUTTONDOWN, refX, refYFromTop);
        SDL_PushEvent(&e);
        Frames(2);
        for (int i = 1; i <= 6; ++i) {
            e = Mouse(SDL_MOUSEMOTION, refX + dx * static_cast<float>(i) / 6.0f, refYFromTop);
            SDL_PushEvent(&e);
            Frames(1);
        }
        e = Mouse(SDL_MOUSEBUTTONUP, refX + dx, refYFromTop);
        SDL_PushEvent(&e);
        Frames(2);
    }
    std::filesystem::path Shot(const std::string& name) {
        const auto file = std::filesystem::temp_directory_path() / ("skystilt_skins_" + name + ".png");
        std::filesystem::remove(file);
        boot->Render()->RequestScreenshot(file, 540, 960);
        Frames(2);
        EXPECT_TRUE(std::filesystem::exists(file)) << name;
        return file;
    }
    static bool MainMenuSettled() {
        const ScreenFade* fade = ScreenFade::instance.Get();
        const GameUI* ui = GameUI::instance.Get();
        const GameScreen* s = ui ? ui->CurrentGameScreen() : nullptr;
        return fade && !fade->IsFading() && s && s->type == GameScreenType::MainMenu && !s->IsToggling() &&
               s->IsOpen();
    }
    /// The key of the skin prefab the runner wears now.
    static std::string WornRunnerSkin() {
        const Player* player = Player::instance.Get();
        const PawnSkin* skin = player ? player->graphics.skin.Get() : nullptr;
        return skin ? skin->GetGameObject().GetName() : std::string();
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<GameBoot> boot;
};

TEST_F(SkinsScreenWindowTest, PickedSkinSurvivesARestartAndIsWornInTheRun) {
    ASSERT_TRUE(Until(MainMenuSettled, 20.0f)) << LogDump();
    Save::gameData.currentLevel = 20;  // every skin unlocked
    const std::string before = WornRunnerSkin();
    Click(540, 1920 - 150);  // SKINS
    ASSERT_TRUE(Until([] { return SkinsScreen::instance && SkinsScreen::instance->IsOpen() &&
                                  MenuScreen::IsOpen("RunnerSkins"); }, 2.0f));
    Frames(30);
    Shot("runner_tab");

    // Two cards to the left: the third skin comes to the centre and the runner wears it at once.
    Drag(700, 1920 - 600, -560);
    ASSERT_TRUE(Until([] { return SkinsScreen::instance->runners.list->resting; }, 4.0f));
    Frames(20);
    const int picked = SkinsScreen::instance->PreviewedSkin();
    ASSERT_GT(picked, 0) << "the drag moved the carousel";
    const std::string previewKey = AssetManager::instance->allPlayerSkins[static_cast<std::size_t>(picked)]
                                       ->skinPrefab->GetGameObject().GetName();
    EXPECT_NE(WornRunnerSkin(), before) << "the centred skin is shown on the runner";
    Shot("runner_dragged");
    Click(540, 1920 - 150);  // SELECT
    EXPECT_EQ(Save::gameData.selectedPlayerSkin, picked);

    Click(1080 - 170, 140);  // POLES tab
    ASSERT_TRUE(Until([] { return MenuScreen::IsOpen("PoleSkins"); }, 2.0f));
    Frames(30);
    Shot("pole_tab");
    Click(150, 140);  // BACK: the runner tab again
    ASSERT_TRUE(Until([] { return MenuScreen::IsOpen("RunnerSkins"); }, 2.0f));
    Frames(20);
    Click(150, 140);  // BACK: the main menu
    ASSERT_TRUE(Until(MainMenuSettled, 3.0f));
    EXPECT_FALSE(SkinsScreen::instance->IsOpen());

    Reboot();
    ASSERT_TRUE(Until(MainMenuSettled, 20.0f)) << LogDump();
    EXPECT_EQ(Save::gameData.selectedPlayerSkin, picked) << "read back from the save file";
    Click(540, 1920 - 560);  // PLAY
    ASSERT_TRUE(Until([] { return GameManager::instance && GameManager::instance->currentGameState == GameState::Gameplay; },
                      3.0f));
    Frames(60);
    EXPECT_EQ(WornRunnerSkin().rfind(previewKey, 0), 0u) << WornRunnerSkin() << " is worn in the run";
    Shot("run_with_picked_skin");
}

}  // namespace
