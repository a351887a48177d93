/*
 * Runs real physics steps to check when a collider touching the carried pole cuts it and which
 * part falls. Each test builds a runner, sets the game state and pawn action, puts a thin slab
 * across one piece and, after a few fixed steps, compares the piece list with what should be left.
 * The game manager made in SetUp is shared by the cases, so each one sets its state again before
 * the slab appears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PoleTestSupport.h"
#include "game/flow/GameManager.h"
#include "game/pawn/PawnAcrobaticsSystem.h"
#include "game/pawn/Pole.h"
#include "game/pickups/InvincibilityPowerUp.h"

namespace {

using namespace pole_test;
using Action = PawnAcrobaticsSystem::ActionBehaviourType;

class PoleContactTest : public PoleFixture {
protected:
    void SetUp() override {
        PoleFixture::SetUp();
        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        RunFrames(1);
    }
    /// A thin solid slab across the pole at `height` (only the piece spanning that height touches it).
    engine::BoxCollider* Slab(float height, int layer) {
        GameObject* go = GameObject::Create("Slab");
        go->SetLayer(layer);
        go->GetTransform().SetPosition({0, height, 0});
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = {1, 0.3f, 1};
        return box;
    }
    GameManager* manager = nullptr;
};

TEST_F(PoleContactTest, SceneryOnTheDefaultLayerCutsTheCarriedPoleOnlyWhenEverythingAllowsIt) {
    struct Case {
        const char* name;
        int pieces;
        GameState state;
        int layer;
        Action action;
        bool invincible;
        int expected;
    };
    // In the nine-piece cases piece i spans y = i to i + 1, and the slab at 7.5 with height 0.3
    // spans 7.35 to 7.65. It therefore touches piece 7 alone; where cutting is allowed, pieces 8
    // and 7 fall and 7 remain.
    const std::vector<Case> cases = {
        {"cut above the runner takes the tip part", 9, GameState::Gameplay, 0, Action::Default, false, 7},
        {"not while in the main menu", 9, GameState::MainMenu, 0, Action::Default, false, 9},
        {"not after the game is over", 9, GameState::GameOver, 0, Action::Default, false, 9},
        {"ground does not cut", 9, GameState::Gameplay, 9, Action::Default, false, 9},
        {"fallen pieces do not cut", 9, GameState::Gameplay, 12, Action::Default, false, 9},
        {"not while vaulting", 9, GameState::Gameplay, 0, Action::Vaulting, false, 9},
        {"not while gliding", 9, GameState::Gameplay, 0, Action::Gliding, false, 9},
        {"not while invincible", 9, GameState::Gameplay, 0, Action::Default, true, 9},
        {"never below the minimum", 6, GameState::Gameplay, 0, Action::Default, false, 6},
    };
    for (const Case& c : cases) {
        MakeRunner();
        AddPieces(c.pieces - MIN_PIECES);
        manager->currentGameState = c.state;
        pawn->acrobatics.actionType = c.action;
        if (c.invincible) InvincibilityPowerUp::InvinciblePawns.emplace_back(pawn);
        engine::BoxCollider* slab = Slab(7.5f, c.layer);
        RunFixedSteps(3);
        EXPECT_EQ(pole->PolePieceCount(), c.expected) << c.name;
        for (PolePiece* piece : Pieces()) EXPECT_FALSE(piece->Detached()) << c.name;

        // The list is static and outlives the runner, so an entry left here would carry over into
        // the next case.
        InvincibilityPowerUp::InvinciblePawns.clear();
        engine::DestroyImmediate(&slab->GetGameObject());
        engine::DestroyImmediate(runner);
        RunFixedSteps(1);
    }
}

TEST_F(PoleContactTest, APieceTouchedBelowTheRunnerTakesTheBasePart) {
    MakeRunner();
    AddPieces(4);  // 10 pieces
    manager->currentGameState = GameState::Gameplay;
    // Piece 1 now spans -7 to -6 and the slab -6.65 to -6.35. The contact is below the runner at
    // the origin, so pieces 1 and 0 go and the old piece 2 becomes the base.
    pole->GetTransform().SetPosition({0, -8, 0});  // pieces span y -8 .. 2
    const std::vector<PolePiece*> before = Pieces();
    Slab(-6.5f, 0);  // touches piece 1
    RunFixedSteps(3);
    ASSERT_EQ(pole->PolePieceCount(), 8);
    EXPECT_TRUE(before[0]->Detached());
    EXPECT_TRUE(before[1]->Detached());
    EXPECT_EQ(Piece(0), before[2]);
}

}  // namespace
