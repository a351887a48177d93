// In a real window: opens the skins screen from the main menu with mouse clicks, drags the runner carousel,
// picks a skin, boots the game again on the same save and plays a run in it, writing screenshots of each step to
// the temporary folder. Skips when no window or GL context can be had.
#include <gtest/gtest.h>

#include <string>

#include "GameWindowFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticResets.h"
#include "engine/ui/Text.h"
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

class SkinsScreenWindowTest : public GameWindowFixture {
protected:
    SkinsScreenWindowTest() : GameWindowFixture("skystilt_skins_") {}

    /// A new process on the same data folder: the save files stay, everything else starts again.
    void Reboot() {
        boot.reset();
        engine::StaticResets::ResetAll();
        RestartEngine();
        Boot();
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
    static bool MainMenuSettled() {
        const ScreenFade* fade = ScreenFade::instance.Get();
        const GameUI* ui = GameUI::instance.Get();
        const GameScreen* s = ui ? ui->CurrentGameScreen() : nullptr;
        return fade && !fade->IsFading() && s && s->type == GameScreenType::MainMenu && !s->IsToggling() && s->IsOpen();
    }
    /// The key of the skin prefab the runner wears now.
    static std::string WornRunnerSkin() {
        const Player* player = Player::instance.Get();
        const PawnSkin* skin = player ? player->graphics.skin.Get() : nullptr;
        return skin ? skin->GetGameObject().GetName() : std::string();
    }
};

TEST_F(SkinsScreenWindowTest, PickedSkinSurvivesARestartAndIsWornInTheRun) {
    ASSERT_TRUE(Until(MainMenuSettled, 20.0f)) << LogDump();
    auto openSkins = [this] {
        Click(540, 1920 - 150);  // SKINS
        ASSERT_TRUE(Until(
            [] {
                return SkinsScreen::instance && SkinsScreen::instance->IsOpen() && MenuScreen::IsOpen("RunnerSkins");
            },
            2.0f));
        Frames(30);
    };
    auto dragTwoCards = [this] {
        Drag(700, 1920 - 600, -560);
        ASSERT_TRUE(Until([] { return SkinsScreen::instance->runners.list->resting; }, 4.0f));
        Frames(20);
    };

    // No level completed yet: only the default skin can be picked.
    const std::string before = WornRunnerSkin();
    openSkins();
    Shot("runner_tab");
    // The worn skin says so from the first opening on, with no empty status line under the carousel.
    const SkinsScreen::Tab& runners = SkinsScreen::instance->runners;
    ASSERT_TRUE(runners.selectCaption && runners.statusPanel);
    EXPECT_EQ(runners.selectCaption->GetText(), "SELECTED");
    EXPECT_FALSE(runners.statusPanel->ActiveSelf());
    dragTwoCards();
    Shot("runner_locked");
    EXPECT_EQ(runners.selectCaption->GetText(), "LOCKED");
    EXPECT_TRUE(runners.statusPanel->ActiveSelf());
    EXPECT_NE(runners.statusText->GetText().find("to unlock"), std::string::npos) << runners.statusText->GetText();
    Click(540, 1920 - 150);  // SELECT, refused
    EXPECT_EQ(Save::gameData.selectedPlayerSkin, -1);
    Click(150, 140);  // BACK: the main menu
    ASSERT_TRUE(Until(MainMenuSettled, 3.0f));
    EXPECT_EQ(WornRunnerSkin(), before) << "the preview is taken off again";

    Save::gameData.currentLevel = 20;  // every skin unlocked
    openSkins();
    dragTwoCards();
    const int picked = SkinsScreen::instance->PreviewedSkin();
    ASSERT_GT(picked, 0) << "the drag moved the carousel";
    const std::string previewKey =
        AssetManager::instance->allPlayerSkins[static_cast<std::size_t>(picked)]->skinPrefab->GetGameObject().GetName();
    EXPECT_NE(WornRunnerSkin(), before) << "the centred skin is shown on the runner";
    Shot("runner_unlocked");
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
    ASSERT_TRUE(Until(
        [] { return GameManager::instance && GameManager::instance->currentGameState == GameState::Gameplay; }, 3.0f));
    Frames(60);
    EXPECT_EQ(WornRunnerSkin().rfind(previewKey, 0), 0u) << WornRunnerSkin() << " is worn in the run";
    Shot("run_with_picked_skin");
}

}  // namespace
