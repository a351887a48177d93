// Headless play-throughs of the finishers and obstacles on the real content: a run ending on a reward block banks
// the run's gems plus the block's reward, a run lighting the last jackpot part pays the jackpot and resets it,
// and with deadly obstacles configured the first obstacle ends the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "PackagedGameFixture.h"
#include "TestSupport.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/FileIo.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/GameBoot.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PathNode.h"
#include "game/pawn/Player.h"
#include "game/pickups/Finish.h"
#include "game/pickups/FinishBlock.h"
#include "game/pickups/JackpotFinish.h"
#include "game/pickups/JackpotFinishPart.h"
#include "game/pickups/RewardFinish.h"

namespace {

class TrackPlayTest : public PackagedGameFixture {
protected:
    static bool InMainMenu(const engine::Ref<GameManager>& notThis = {}) {
        const GameManager* gm = GameManager::instance.Get();
        const ScreenFade* fade = ScreenFade::instance.Get();
        return gm != nullptr && gm != notThis.Get() && gm->currentGameState == GameState::MainMenu && fade != nullptr &&
               !fade->IsFading() && Player::instance && Player::instance->IsPawnAlive() && LevelManager::instance &&
               !LevelManager::instance->currentLevelFinishBlocks.empty();
    }
    bool BootToMainMenu() {
        boot = std::make_unique<GameBoot>(GetEngine(), GameBoot::Options{});
        return boot->Start() && RunUntil([] { return InMainMenu(); }, 20.0f);
    }
    /// Loads the game scene again (as the continue buttons do) and waits for its main menu.
    bool Restart() {
        engine::Ref<GameManager> old = GameManager::instance;
        old->RestartScene("");
        return RunUntil([&] { return !old && InMainMenu(old); }, 20.0f);
    }
    engine::Json SavedFile() const {
        auto text = engine::FileIo::ReadText(DataPath() / "SaveData.json");
        return text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
    }

    /// The first finish block of the level whose finish is a T.
    template <class T>
    static FinishBlock* FirstBlockOf() {
        for (const auto& block : LevelManager::instance->currentLevelFinishBlocks) {
            if (block && dynamic_cast<T*>(block->GetFinish())) return block.Get();
        }
        return nullptr;
    }
    /// Drops the running player onto `block`, `along` units past its start, as if it had vaulted there.
    static bool DropRunnerOnto(FinishBlock* block, float along) {
        Player* player = Player::instance.Get();
        const auto& nodes = LevelManager::instance->currentLevelPathNodes;
        const PathNode* end = block->GetFinish()->pathNode.Get();
        auto it = std::find_if(nodes.begin(), nodes.end(), [&](const engine::Ref<PathNode>& n) { return n == end; });
        if (it == nodes.end() || it == nodes.begin()) return false;
        PathNode* previous = (it - 1)->Get();
        const engine::Vector3 start = previous->GetTransform().GetPosition();
        const engine::Vector3 finish = end->GetTransform().GetPosition();
        const float length = std::max(1e-3f, end->position - previous->position);
        const engine::Vector3 above =
            engine::Vector3::Lerp(start, finish, along / length) + engine::Vector3(0, 1.0f, 0);
        PawnPhysics& physics = player->physics;
        physics.previousPathNode = previous;
        physics.SetNextPathNode(end->GetComponent<PathNode>());
        physics.position = {previous->position + along, above.y};
        physics.velocity = {0.0f, -1.0f};
        physics.grounded = false;
        player->GetTransform().SetPosition(above);
        return true;
    }
};

TEST_F(TrackPlayTest, ARunEndingOnARewardBlockBanksTheRunsGemsPlusTheReward) {
    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    const int savedGems = Save::gameData.gemCount;
    GameManager::instance->StartGame();
    // Run the opening of the level for real, then land on the first reward block.
    RunFrames(120);
    ASSERT_TRUE(Player::instance->IsPawnAlive());
    FinishBlock* block = FirstBlockOf<RewardFinish>();
    ASSERT_NE(block, nullptr);
    const auto* reward = static_cast<RewardFinish*>(block->GetFinish());
    const int runGems = LevelManager::instance->gemsCollected;
    ASSERT_TRUE(DropRunnerOnto(block, 1.5f));
    ASSERT_TRUE(RunUntil([] { return Player::instance->physics.finished; }, 2.0f)) << LogDump();
    ASSERT_TRUE(RunUntil([] { return GameManager::instance->currentGameState == GameState::LevelComplete; }, 5.0f));
    EXPECT_GT(reward->reward, 0);
    EXPECT_EQ(LevelManager::instance->gemsCollected, runGems + reward->reward);
    EXPECT_EQ(SavedFile()["gemCount"], savedGems + runGems + reward->reward) << LogDump();
    EXPECT_EQ(Save::gameData.gemCount, savedGems + runGems + reward->reward);
}

TEST_F(TrackPlayTest, ARunLightingTheLastJackpotPartPaysFiveHundredAndResetsTheParts) {
    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    // A level whose finisher has a jackpot, with all but the last of its parts lit by earlier runs.
    int jackpotLevel = -1;
    for (int level = 0; level < 200 && jackpotLevel < 0; ++level) {
        if (LevelManager::GetFinisherSequence(level).find('J') != std::string::npos) jackpotLevel = level;
    }
    ASSERT_GE(jackpotLevel, 0) << "the packaged configuration has a jackpot finisher";
    Save::gameData.currentLevel = jackpotLevel;
    Save::gameData.Save();
    ASSERT_TRUE(Restart()) << LogDump();
    FinishBlock* block = FirstBlockOf<JackpotFinish>();
    ASSERT_NE(block, nullptr) << LevelManager::GetFinisherSequence(jackpotLevel);
    auto* jackpot = static_cast<JackpotFinish*>(block->GetFinish());
    ASSERT_GE(jackpot->jackpotFinishPartCount, 2);
    std::vector<bool>* states = jackpot->SavedStates();
    ASSERT_NE(states, nullptr);
    std::fill(states->begin(), states->end(), true);
    const int last = jackpot->jackpotFinishPartCount - 1;
    (*states)[static_cast<std::size_t>(last)] = false;
    // The parts were lit at set-up from the save; make the landed one unlit as it would have been.
    jackpot->jackpotFinishParts[static_cast<std::size_t>(last)]->SetPartActivated(false);
    const int savedGems = Save::gameData.gemCount;

    GameManager::instance->StartGame();
    RunFrames(10);
    const JackpotFinishPart* part = jackpot->jackpotFinishParts[static_cast<std::size_t>(last)].Get();
    const float along = static_cast<float>(part->GetTransform().GetLocalPosition().z) + 0.5f;
    const int runGems = LevelManager::instance->gemsCollected;
    ASSERT_TRUE(DropRunnerOnto(block, along));
    ASSERT_TRUE(RunUntil([] { return Player::instance->physics.finished; }, 2.0f)) << LogDump();
    ASSERT_TRUE(RunUntil([] { return GameManager::instance->currentGameState == GameState::LevelComplete; }, 6.0f));
    EXPECT_EQ(LevelManager::instance->gemsCollected, runGems + JackpotFinish::JACKPOT_REWARD);
    const engine::Json saved = SavedFile();
    EXPECT_EQ(saved["gemCount"], savedGems + runGems + JackpotFinish::JACKPOT_REWARD);
    const engine::Json& partStates = saved["jackpotFinishBlocks"][jackpot->jackpotIndex]["jackpotPartStates"];
    ASSERT_EQ(partStates.size(), static_cast<std::size_t>(jackpot->jackpotFinishPartCount));
    for (const auto& state : partStates) EXPECT_EQ(state, false) << "the jackpot starts over";
}

TEST_F(TrackPlayTest, WithDeadlyObstaclesTheFirstObstacleEndsTheRunInGameOver) {
    ASSERT_TRUE(BootToMainMenu()) << LogDump();
    Tribbon::remoteConfig.deathOnObstacleCollision = 1;
    GameManager::instance->StartGame();
    RunFrames(30);
    Player* player = Player::instance.Get();
    ASSERT_TRUE(player->IsPawnAlive());
    // Spikes from the track content, right in front of the runner.
    auto* spikes = engine::AssetStore::Shared().LoadSync<engine::GameObject>("ObstacleSpikes");
    ASSERT_NE(spikes, nullptr);
    const engine::Vector3 ahead = player->GetTransform().GetPosition() + player->GetTransform().Forward() * 2.0f;
    engine::Instantiate(spikes, nullptr, ahead, player->GetTransform().GetRotation());
    ASSERT_TRUE(RunUntil([] { return GameManager::instance->currentGameState == GameState::GameOver; }, 5.0f))
        << LogDump();
    EXPECT_FALSE(player->IsPawnAlive());
}

}  // namespace
