/*
 * Plays scripted finger input to a runner on a flat track and checks when a press becomes a vault,
 * a glide, a rail jump or nothing. Each frame the pointer state goes from the scripted backend
 * through the input module to the player's controls, and the tests read the outcome from the
 * acrobatics, the physics and the touchReleased flag. That flag is the shared thread: a vault
 * spends it, and a lifted finger or one over the UI sets it again. Tests that expect a vault
 * therefore enter gameplay and let go of the finger before pressing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PawnTestSupport.h"
#include "engine/core/StaticResets.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/pawn/PlayerControls.h"

namespace {

using namespace pawn_test;

/// A finger position on the track, and one over the UI panel that covers the top half of the screen.
const Vector2 ON_TRACK{0.5f, 0.25f};
const Vector2 ON_UI{0.5f, 0.75f};

class PlayerControlsTest : public PawnFixture {
protected:
    void SetUp() override {
        PawnFixture::SetUp();
        render = std::make_unique<engine::RenderModule>(std::make_unique<engine::NullBackend>());
        input = std::make_unique<engine::InputModule>();
        // The input module takes over the backend; script is a borrowed pointer to it and is valid
        // only as long as input lives.
        script = static_cast<engine::ScriptedInputBackend*>(
            input->AddBackend(std::make_unique<engine::ScriptedInputBackend>()));
        GetEngine().AddModule(input.get());
        GetEngine().AddModule(render.get());

        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        GameObject* panel = GameObject::Create("Panel", canvas);
        auto* rt = panel->AddComponent<engine::RectTransform>();
        // Anchors from y 0.5 to 1 with no extra size stretch the panel over the upper half, so
        // ON_UI at 0.75 hits it and ON_TRACK at 0.25 misses it.
        rt->anchorMin = {0.0f, 0.5f};
        rt->anchorMax = {1.0f, 1.0f};
        rt->sizeDelta = {0, 0};
        panel->AddComponent<engine::Image>();

        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        Ground(-50, 1000);
        StraightPath();
        MakeRunner(0.0f);
        Spawn();
        // Lets the runner settle on the ground and the delay after landing run out, or the first
        // press would be refused.
        RunFixedSteps(10);
    }
    void TearDown() override {
        // The engine was given raw pointers, so both modules leave it before they are destroyed,
        // and they are destroyed only after the base tear-down.
        GetEngine().RemoveModule(render.get());
        GetEngine().RemoveModule(input.get());
        PawnFixture::TearDown();
        render.reset();
        input.reset();
        engine::StaticResets::ResetAll();
    }
    void Play() { manager->currentGameState = GameState::Gameplay; }
    /// One frame with the finger down at `where`, or up.
    void Finger(bool down, Vector2 where = ON_TRACK) {
        // The pointer has to be set before the frame runs, since that frame is the one meant to
        // see it.
        script->SetPointer(down, where);
        RunFrames(1);
    }
    PlayerControls& Controls() { return player->controls; }

    std::unique_ptr<engine::RenderModule> render;
    std::unique_ptr<engine::InputModule> input;
    engine::ScriptedInputBackend* script = nullptr;
    GameManager* manager = nullptr;
};

TEST_F(PlayerControlsTest, OutsideGameplayAndOnTheFirstPressNothingVaults) {
    // Main menu: a tap neither vaults nor starts running.
    Finger(false);
    Finger(true);
    EXPECT_EQ(Acrobatics().actionType, Action::Default);
    EXPECT_FALSE(Physics().running);
    Finger(false);

    // The run's first press: the finger was never lifted during the run, so it only restarts running.
    Play();
    // Stands for a finger that has been down since before the run began.
    Controls().touchReleased = false;
    Finger(true);
    EXPECT_EQ(Acrobatics().actionType, Action::Default);
    EXPECT_TRUE(Physics().running);
    Finger(false);
    EXPECT_TRUE(Controls().touchReleased);
    Finger(true);
    EXPECT_EQ(Acrobatics().actionType, Action::Vaulting);
    EXPECT_FALSE(Controls().touchReleased) << "the vault used the press up";
}

TEST_F(PlayerControlsTest, AHeldFingerAfterAVaultGlidesButNeverVaultsAgainUntilLifted) {
    Play();
    Finger(false);
    Finger(true);
    ASSERT_EQ(Acrobatics().actionType, Action::Vaulting);
    bool glided = false;
    bool vaultedAgain = false;
    bool landed = false;
    int framesOnGround = 0;
    // Counting starts at the first landing and goes on for 30 frames, long enough for the landing
    // delay to pass, so a missing second vault is due to the held finger. The limit of 600 ends
    // the loop if the runner does not land.
    for (int i = 0; i < 600 && framesOnGround < 30; ++i) {
        Finger(true);
        glided |= Acrobatics().actionType == Action::Gliding;
        if (Physics().grounded) landed = true;
        // Vaulting is looked for only after landing, because the first vault is still running in
        // the early frames.
        if (landed) {
            ++framesOnGround;
            vaultedAgain |= Acrobatics().actionType == Action::Vaulting;
        }
    }
    EXPECT_TRUE(glided) << "the held finger turns the fall into a glide";
    EXPECT_TRUE(landed);
    EXPECT_FALSE(vaultedAgain) << "a new vault needs a fresh press";
    Finger(false);
    Finger(true);
    EXPECT_EQ(Acrobatics().actionType, Action::Vaulting);
}

TEST_F(PlayerControlsTest, AFingerOverTheUiCountsAsNoFinger) {
    Play();
    Finger(false);
    Finger(true);
    ASSERT_EQ(Acrobatics().actionType, Action::Vaulting);
    // Sliding onto the UI ends the vault at once and counts as a release.
    Finger(true, ON_UI);
    EXPECT_EQ(Acrobatics().actionType, Action::Default);
    EXPECT_TRUE(Controls().touchReleased);
    while (!Physics().grounded) Finger(true, ON_UI);
    // Twelve frames are about 0.2 s, past the 0.1 s landing delay, so only the UI can be what
    // prevents a vault here.
    for (int i = 0; i < 12; ++i) Finger(true, ON_UI);
    EXPECT_EQ(Acrobatics().actionType, Action::Default) << "a press on the UI never vaults";
    Finger(true, ON_TRACK);
    EXPECT_EQ(Acrobatics().actionType, Action::Vaulting) << "moving off the UI is a fresh press";
}

TEST_F(PlayerControlsTest, BlockedControlsIgnoreTheFingerEntirely) {
    Play();
    Finger(false);
    // Running is switched off first so that a restart by the press would show.
    Physics().ToggleRunning(false);
    Controls().SetBlocked(true);
    Finger(true);
    Finger(true);
    EXPECT_FALSE(Physics().running) << "no running restart";
    EXPECT_EQ(Acrobatics().actionType, Action::Default);
}

TEST_F(PlayerControlsTest, ARefusedVaultKeepsThePressForALaterFrame) {
    Play();
    Finger(false);
    // Puts the earliest vault time 0.1 s ahead, as a landing does.
    Acrobatics().allowedVaultTime = static_cast<float>(engine::Time::time) + 0.1f;
    Finger(true);
    EXPECT_EQ(Acrobatics().actionType, Action::Default);
    EXPECT_TRUE(Controls().touchReleased);
    // Counts the frames run in the loop below: 0.1 s is about six frames of 1/60 s, one of which
    // the press above has used, so the bounds of 4 and 8 leave some slack.
    int frames = 0;
    while (Acrobatics().actionType != Action::Vaulting && frames++ < 30) Finger(true);
    EXPECT_EQ(Acrobatics().actionType, Action::Vaulting);
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 8);
}

TEST_F(PlayerControlsTest, APressWhileGrindingJumpsOffTheRailAndKeepsThePress) {
    Rails(-10.0f, 100.0f, {{0, 3, -10}, {0, 3, 100}});
    Play();
    Finger(false);
    // Hanging from the rail, high above the ground.
    runner->GetTransform().SetPosition({0, 1.1f, Physics().position.x});
    // The physics keeps its own position, with x as the distance along the track (world z) and y
    // as the height, so it must be set together with the transform.
    Physics().position.y = 1.1f;
    Physics().grounded = false;
    Physics().velocity.y = -0.5f;
    RunFixedSteps(1);
    ASSERT_TRUE(Physics().railGrinding);
    Finger(true);
    EXPECT_FALSE(Physics().railGrinding);
    EXPECT_GT(Physics().velocity.y, 0.0f);
    EXPECT_TRUE(Controls().touchReleased) << "a rail jump does not use the press up";
}

}  // namespace
