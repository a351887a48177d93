/*
 * Tests the end of a level: finish blocks chained along the finisher, the plain, reward and
 * jackpot finishes on them, and what these write to the save. The fixture builds blocks by hand
 * and adds them to the level's list; skinning then places them, joins them to the path and makes
 * the finishes read their tokens. A runner put down over a block lands on it, which ends the run
 * for reward and jackpot finishes but not for plain ones. Skinning therefore comes before the
 * runner, and the manager has to be in the Gameplay state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/FileIo.h"
#include "engine/render/TextMesh.h"
#include "game/assets/AssetManager.h"
#include "game/flow/Save.h"
#include "game/levels/Environment.h"
#include "game/levels/LevelGenerator.h"
#include "game/levels/Prop.h"
#include "game/levels/PropSkin.h"
#include "game/pawn/PawnTestSupport.h"
#include "game/pickups/Finish.h"
#include "game/pickups/FinishBlock.h"
#include "game/pickups/JackpotFinish.h"
#include "game/pickups/JackpotFinishPart.h"
#include "game/pickups/RewardFinish.h"
#include "game/util/Curves.h"

namespace {

using namespace pawn_test;

// Used for both the surface and the distance to the end point; the two must agree for the next
// block to join without a gap.
constexpr float BLOCK_LENGTH = 4.0f;
constexpr float FINISHER_START = 10.0f;
// Instances of the ShowerGem prefab carry the (Clone) suffix, so counting by this name leaves out
// texts, parts and other children.
const char* const SHOWER_GEM_NAME = "ShowerGem(Clone)";

class FinishTest : public PawnFixture {
protected:
    void SetUp() override {
        PawnFixture::SetUp();
        Build();
    }
    /// Everything a finisher needs around it, on a fresh engine (again for each run of a multi-run test).
    void Build() {
        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        generator = GameObject::Create("LevelGenerator")->AddComponent<LevelGenerator>();
        generator->finisherLength = 4;
        generator->finisherCurve = Kelvaro::Math::Curves::CreateStraightCurve(0.0f);
        GameObject* assets = GameObject::Create("AssetManager");
        GameObject* gem = GameObject::Create("ShowerGem", assets, false);
        assets->AddComponent<AssetManager>()->gemPrefab = gem;
        GameObject* otherSkin = GameObject::Create("OtherSkin", nullptr, false);
        environment = std::make_unique<Environment>();
        // The environment holds one skin, which is given no key here, so blocks with the key
        // FinishBlock_Test fall back to their default look. The flag below silences the log about
        // that.
        environment->propSkins = {otherSkin->AddComponent<PropSkin>()};
        environment->ignoreMissingPropSkinLogs = true;
        Ground(-10, FINISHER_START);
        StraightPath();
        RunFrames(1);
        // Set after the first frame, so that nothing the manager does on starting can put another
        // state in its place.
        manager->currentGameState = GameState::Gameplay;
    }
    // Starts over with a new engine and new objects. The save file of the previous run stays on
    // disk, which the jackpot test uses to carry progress from run to run.
    void NewRun() {
        Rebuild();
        Build();
    }

    /// A finish block at the finisher start whose default look carries a finish of kind F, 4 units long;
    /// set up with its index and token and added to the level's blocks (not yet skinned).
    template <class F>
    F* Block(int index, const std::string& token) {
        GameObject* root = GameObject::Create("FinishBlock");
        root->GetTransform().SetPosition({0, 0, FINISHER_START});
        auto* block = root->AddComponent<FinishBlock>();
        auto* prop = root->AddComponent<Prop>();
        prop->propSkinKey = "FinishBlock_Test";
        GameObject* look = GameObject::Create("DefaultLook", root);
        prop->defaultPropSkinObj = look;
        block->finishProp = prop;
        GameObject* surface = GameObject::Create("Surface", look);
        surface->SetLayer(GROUND_LAYER);
        auto* box = surface->AddComponent<engine::BoxCollider>();
        box->size = {6.0f, 1.0f, BLOCK_LENGTH};
        // Puts the surface's top at height 0 and lets it reach from the block's start to z 4
        // instead of being centred on the start.
        box->center = {0.0f, -0.5f, BLOCK_LENGTH / 2.0f};
        F* finish = surface->AddComponent<F>();
        GameObject* end = GameObject::Create("End", look);
        end->GetTransform().SetLocalPosition({0, 0, BLOCK_LENGTH});
        finish->endPoint = &end->GetTransform();
        finish->pathNode = end->AddComponent<PathNode>();
        finish->finishParticles = GameObject::Create("Particles", look, false);
        block->Setup(index, token);
        level->currentLevelFinishBlocks.emplace_back(block);
        return finish;
    }
    RewardFinish* RewardBlock(int index, const std::string& token) {
        RewardFinish* reward = Block<RewardFinish>(index, token);
        GameObject* text = GameObject::Create("Text", &reward->GetGameObject());
        reward->blockText = text->AddComponent<engine::TextMesh>();
        return reward;
    }
    /// A jackpot block with `parts` parts side by side, each its own ground, authored in reverse order.
    JackpotFinish* JackpotBlock(int index, const std::string& token, int parts) {
        JackpotFinish* jackpot = Block<JackpotFinish>(index, token);
        // The surface of the whole block is switched off so that the runner stands on a part, and
        // the part under its feet decides which one lights.
        jackpot->GetGameObject().GetComponent<engine::BoxCollider>()->SetEnabled(false);
        for (int k = parts - 1; k >= 0; --k) {
            GameObject* go = GameObject::Create("Part", &jackpot->GetGameObject());
            go->SetLayer(GROUND_LAYER);
            // Part k covers z k to k + 1 inside the block, so a runner at k + 0.5 stands on its
            // middle.
            go->GetTransform().SetLocalPosition({0, 0, static_cast<float>(k)});
            auto* box = go->AddComponent<engine::BoxCollider>();
            box->size = {6.0f, 1.0f, 1.0f};
            box->center = {0.0f, -0.5f, 0.5f};
            auto* part = go->AddComponent<JackpotFinishPart>();
            part->partIndex = k;
            part->defaultVisuals = GameObject::Create("Unlit", go);
            part->activatedVisuals = GameObject::Create("Lit", go, false);
        }
        return jackpot;
    }
    void SkinAll() {
        for (const auto& block : level->currentLevelFinishBlocks) block->SetFinishPropSkin(environment.get());
    }
    /// The runner standing still at path distance z (the finisher is along the straight path).
    void RunnerAt(float z) {
        MakeRunner(z);
        Spawn();
    }
    int ShowerGems(const Finish* finish) const {
        int n = 0;
        const engine::Transform& t = finish->GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i) n += t.GetChild(i)->GetGameObject().GetName() == SHOWER_GEM_NAME;
        return n;
    }
    // Reads the file itself, so a test sees what reached the disk and not just what is in memory.
    // A missing file gives a null value, and text that does not parse gives a discarded value
    // instead of an exception.
    engine::Json SavedFile() const {
        auto text = engine::FileIo::ReadText(DataPath() / "SaveData.json");
        return text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
    }
    // Reads the records in memory, not the file. A jackpot without a record gives an empty list.
    std::vector<bool> SavedStates(int jackpotIndex) const {
        const auto& records = Save::gameData.jackpotFinishBlocks;
        if (jackpotIndex >= static_cast<int>(records.size())) return {};
        return records[static_cast<std::size_t>(jackpotIndex)].jackpotPartStates;
    }

    std::unique_ptr<Environment> environment;
    GameManager* manager = nullptr;
    LevelGenerator* generator = nullptr;
};

TEST_F(FinishTest, BlocksChainEndToEndAlongTheFinisherCurveAndJoinThePath) {
    // A curve that is not flat and an offset that grows with the index give the blocks different
    // pitches; on the fixture's flat curve a wrong index would go unnoticed.
    generator->finisherCurve = Kelvaro::Math::Curves::CreateLinearCurve(2.0f);
    generator->finisherBlockOffsetY = 0.5f;
    std::vector<Finish*> finishes;
    for (int i = 0; i < 4; ++i) finishes.push_back(Block<Finish>(i, "F"));
    const std::size_t nodesBefore = level->currentLevelPathNodes.size();
    SkinAll();
    ASSERT_EQ(level->currentLevelPathNodes.size(), nodesBefore + 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const FinishBlock* block = finishes[static_cast<std::size_t>(i)]->GetFinishBlock();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetFinish(), finishes[static_cast<std::size_t>(i)]);
        const Vector3 start = block->GetTransform().GetPosition();
        if (i > 0) {
            const Vector3 previousEnd = finishes[static_cast<std::size_t>(i - 1)]->endPoint->GetPosition();
            EXPECT_LT(Vector3::Distance(start, previousEnd), 1e-3f) << "each block starts where the last ends";
        }
        // Pitched towards (h + offset * i) above its start over its own length.
        const float rise =
            generator->finisherCurve.Evaluate(static_cast<float>(i + 1) / 4.0f) + 0.5f * static_cast<float>(i);
        // Slope is height over horizontal distance. For block 3 the rise is the curve at 4 / 4
        // plus 0.5 * 3 = 1.5, set against the block length of 4.
        const Vector3 forward = block->GetTransform().Forward();
        EXPECT_NEAR(forward.y / std::sqrt(forward.x * forward.x + forward.z * forward.z), rise / BLOCK_LENGTH, 1e-3f);
        EXPECT_EQ(level->currentLevelPathNodes[nodesBefore + static_cast<std::size_t>(i)].Get(),
                  finishes[static_cast<std::size_t>(i)]->pathNode.Get());
    }
    // Placing again (a second environment) does not add the nodes twice.
    SkinAll();
    EXPECT_EQ(level->currentLevelPathNodes.size(), nodesBefore + 4);
}

TEST_F(FinishTest, RewardTokensParseAsWholeDecimalNumbers) {
    struct Case {
        const char* token;
        int reward;
        const char* error;
    };
    // Spaces around the number and a plus sign are accepted. 99999999999 does not fit into an int
    // and counts as unparsable, while 2000000 is cut to MAX_REWARD. A null error means that the
    // log is not looked at, not that it must be empty.
    const Case cases[] = {
        {"120", 120, nullptr},
        {" 35 ", 35, nullptr},
        {"+7", 7, nullptr},
        {"0", 0, nullptr},
        {"abc", 0, "Cannot parse reward of finisher sequence string (abc)"},
        {"", 0, "Cannot parse reward of finisher sequence string ()"},
        {"12x", 0, "Cannot parse reward of finisher sequence string (12x)"},
        {"99999999999", 0, "Cannot parse reward of finisher sequence string (99999999999)"},
        {"-5", 0, "Reward of finisher sequence string (-5) is negative"},
        {"2000000", RewardFinish::MAX_REWARD, nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        RewardFinish* reward = RewardBlock(index, c.token);
        reward->GetFinishBlock();
        level->currentLevelFinishBlocks.back()->SetFinishPropSkin(environment.get());
        EXPECT_EQ(reward->reward, c.reward);
        EXPECT_EQ(reward->blockText->text, std::to_string(c.reward));
        if (c.error) {
            // The message quotes the token, so one left by an earlier case cannot satisfy this
            // check.
            EXPECT_TRUE(HasLog(engine::Log::Level::Error, c.error)) << LogDump();
        }
        ++index;
    }
}

TEST_F(FinishTest, ARewardBlockEndsTheRunPaysItsRewardAndShowersAtMostFiftyGems) {
    RewardFinish* reward = RewardBlock(0, "120");
    SkinAll();
    // With 7 gems in hand and 120 paid, the level must show 127 at the landing and still 127 after
    // the shower.
    level->gemsCollected = 7;  // picked up during the run
    RunnerAt(FINISHER_START - 3.0f);
    Physics().ToggleRunning(true);
    ASSERT_TRUE(RunUntil([&] { return Physics().finished; }, 5.0f));
    EXPECT_GT(Physics().position.x, FINISHER_START);

    EXPECT_TRUE(Physics().finished);
    EXPECT_TRUE(player->controls.blocked);
    EXPECT_FALSE(Physics().running);
    EXPECT_EQ(Physics().velocity.x, 0.0f);
    EXPECT_TRUE(reward->finishParticles->ActiveSelf());
    EXPECT_EQ(level->gemsCollected, 127);
    EXPECT_EQ(Save::gameData.gemCount, 127) << "the level was recorded and banked";
    EXPECT_EQ(SavedFile()["gemCount"], 127);
    EXPECT_EQ(manager->currentGameState, GameState::Gameplay) << "the state waits for the shower";

    // Taken once the runner has stopped, since the gems appear around a point 15 above it, at a
    // distance between 0.5 and 5.
    const Vector3 centreAtLanding = runner->GetTransform().GetPosition() + Vector3(0, 15, 0);
    ASSERT_TRUE(RunUntil([&] { return manager->currentGameState == GameState::LevelComplete; }, 5.0f));
    EXPECT_EQ(ShowerGems(reward), 50);
    EXPECT_EQ(level->gemsCollected, 127) << "the shower shows gems, it does not pay them again";
    const engine::Transform& t = reward->GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        const engine::Transform* gem = t.GetChild(i);
        if (gem->GetGameObject().GetName() != SHOWER_GEM_NAME) continue;
        const float d = Vector3::Distance(gem->GetPosition(), centreAtLanding);
        EXPECT_GE(d, 0.5f - 1e-3f);
        EXPECT_LE(d, 5.0f + 1e-3f);
    }
}

TEST_F(FinishTest, AZeroRewardCreditsNothingShowsNothingAndStillCompletesAfterTheCooldown) {
    RewardFinish* reward = RewardBlock(0, "0");
    // Half a second of cooldown after the 0.4 s shower delay makes 0.9 s from landing to
    // LevelComplete, checked to within 0.05 s.
    reward->rewardCooldown = 0.5f;
    SkinAll();
    RunnerAt(FINISHER_START + 1.0f);  // lands in its first step
    const double landed = engine::Time::time;
    ASSERT_TRUE(Physics().finished);
    ASSERT_TRUE(RunUntil([&] { return manager->currentGameState == GameState::LevelComplete; }, 3.0f));
    EXPECT_NEAR(engine::Time::time - landed, 0.4 + 0.5, 0.05) << "the shower delay, then the cooldown";
    EXPECT_EQ(level->gemsCollected, 0);
    EXPECT_EQ(ShowerGems(reward), 0);
}

TEST_F(FinishTest, APlainFinishOnlyShowsItsParticlesAndAFinishedRunIgnoresLaterBlocks) {
    Finish* plain = Block<Finish>(0, "F");
    RewardFinish* first = RewardBlock(1, "10");
    RewardFinish* second = RewardBlock(2, "30");
    SkinAll();
    RunnerAt(FINISHER_START + 1.0f);
    RunFixedSteps(2);
    EXPECT_TRUE(plain->finishParticles->ActiveSelf());
    EXPECT_FALSE(Physics().finished) << "the run goes on over a plain finish";

    // The runner still stands on block 0, so the stay is reported by hand. The first reward finish
    // ends the run and pays 10; the next one then has to do nothing, or the level would show 40.
    first->OnPawnStay(player);
    EXPECT_TRUE(Physics().finished);
    second->OnPawnStay(player);
    EXPECT_FALSE(second->finishParticles->ActiveSelf());
    EXPECT_EQ(level->gemsCollected, 10);
    // Only the player counts, and only in the Gameplay state.
    EXPECT_FALSE(Finish::IsLiveRunner(nullptr));
}

TEST_F(FinishTest, JackpotPartsLightAcrossRunsAndTheLastOnePaysFiveHundredAndResets) {
    // Runs landing on parts 1, 1 again, 0 and finally 2 of a three-part jackpot "J2".
    struct Run {
        int part;
        std::vector<bool> savedAfter;
        bool pays;
    };
    // Landing on part 1 twice leaves it lit instead of switching it off. With parts 0 and 1 lit,
    // part 2 completes the set, which pays the reward and puts all three states back to false.
    const Run runs[] = {
        {1, {false, true, false}, false},
        {1, {false, true, false}, false},
        {0, {true, true, false}, false},
        {2, {false, false, false}, true},
    };
    int bankedGems = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.part);
        NewRun();
        // Memory is emptied and then filled from the file, so progress can come just from what was
        // saved.
        Save::gameData = GameSaveData();
        Save::gameData.Load();  // what the previous run saved
        JackpotFinish* jackpot = JackpotBlock(0, "J2", 3);
        SkinAll();
        EXPECT_EQ(jackpot->jackpotIndex, 2);
        ASSERT_EQ(jackpot->jackpotFinishPartCount, 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(jackpot->jackpotFinishParts[static_cast<std::size_t>(k)]->partIndex, k) << "sorted by index";
        }
        RunnerAt(FINISHER_START + static_cast<float>(run.part) + 0.5f);
        RunFixedSteps(2);
        ASSERT_TRUE(Physics().finished);
        EXPECT_EQ(SavedStates(2), run.savedAfter);
        // Record 2 has three entries after the payout as well: the states are cleared, not
        // removed.
        EXPECT_EQ(SavedFile()["jackpotFinishBlocks"][2]["jackpotPartStates"].size(), 3u);
        const JackpotFinishPart* landed = jackpot->jackpotFinishParts[static_cast<std::size_t>(run.part)].Get();
        // The landed part shows its lit look even in the paying run, where its saved state is
        // already false again.
        EXPECT_TRUE(landed->activatedVisuals->ActiveSelf());
        if (run.pays) {
            // The gems are credited at the landing, while the change of state waits for the
            // shower. Without a payout there is no shower to wait for.
            EXPECT_EQ(manager->currentGameState, GameState::Gameplay);
            EXPECT_EQ(level->gemsCollected, JackpotFinish::JACKPOT_REWARD);
            ASSERT_TRUE(RunUntil([&] { return manager->currentGameState == GameState::LevelComplete; }, 5.0f));
            EXPECT_EQ(ShowerGems(jackpot), JackpotFinish::SHOWER_GEMS);
            bankedGems += JackpotFinish::JACKPOT_REWARD;
        } else {
            EXPECT_EQ(manager->currentGameState, GameState::LevelComplete) << "complete at once";
            EXPECT_EQ(level->gemsCollected, 0);
        }
        // The count is loaded afresh in each run, so it stays 0 until the fourth run banks the
        // reward.
        EXPECT_EQ(Save::gameData.gemCount, bankedGems);
    }
    EXPECT_EQ(SavedFile()["jackpotFinishBlocks"].size(), 3u) << "records 0 and 1 were made empty";
}

TEST_F(FinishTest, SavedJackpotStatesAreExtendedForNewPartsAndExtraStatesAreKeptButIgnored) {
    // Record 0 has fewer states than its jackpot has parts, record 1 has more. The first is filled
    // up to {true, false, false}; the second keeps all five, of which three count.
    Save::gameData.jackpotFinishBlocks.resize(2);
    Save::gameData.jackpotFinishBlocks[0].jackpotPartStates = {true};
    Save::gameData.jackpotFinishBlocks[1].jackpotPartStates = {true, true, true, false, false};
    JackpotFinish* grown = JackpotBlock(0, "J0", 3);
    JackpotFinish* shrunk = JackpotBlock(1, "J1", 3);
    SkinAll();
    EXPECT_EQ(SavedStates(0), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(SavedFile()["jackpotFinishBlocks"][0]["jackpotPartStates"].size(), 3u) << "extended and saved";
    EXPECT_EQ(grown->JackpotPartsActivated(), 1);
    EXPECT_TRUE(grown->jackpotFinishParts[0]->IsPartActivated());
    EXPECT_TRUE(grown->jackpotFinishParts[0]->activatedVisuals->ActiveSelf());
    EXPECT_FALSE(grown->jackpotFinishParts[1]->activatedVisuals->ActiveSelf());
    EXPECT_EQ(SavedStates(1).size(), 5u);
    EXPECT_TRUE(shrunk->IsJackpotUnlocked()) << "only the first three states count";
    EXPECT_EQ(shrunk->JackpotPartsActivated(), 3);
}

TEST_F(FinishTest, BadJackpotTokensLogAndFallBackToJackpotZeroWithoutGrowingTheSave) {
    struct Case {
        const char* token;
        const char* error;
    };
    // Numbers outside 0..255 are parsed but refused, so the message can name them; x and a number
    // too large for an int fail in the parsing itself. Both kinds end up at jackpot 0.
    const Case cases[] = {
        {"J1000000", "Jackpot index 1000000 of finisher sequence string (1000000) is outside 0..255; using 0"},
        {"J-1", "Jackpot index -1 of finisher sequence string (-1) is outside 0..255; using 0"},
        {"Jx", "Cannot parse jackpot index of finisher sequence string (x)"},
        {"J99999999999", "Cannot parse jackpot index of finisher sequence string (99999999999)"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        JackpotFinish* jackpot = JackpotBlock(index++, c.token, 2);
        level->currentLevelFinishBlocks.back()->SetFinishPropSkin(environment.get());
        EXPECT_EQ(jackpot->jackpotIndex, 0);
        EXPECT_TRUE(HasLog(engine::Log::Level::Error, c.error)) << LogDump();
        // The block keeps the token without its first letter, which is why the messages quote
        // 1000000 and not J1000000.
        EXPECT_EQ(jackpot->GetFinishBlock()->FinisherSequenceString(), std::string(c.token).substr(1));
        EXPECT_EQ(Save::gameData.jackpotFinishBlocks.size(), 1u);
    }
}

TEST_F(FinishTest, ASavedJackpotListOfAMillionRecordsIsCutToTheReachableOnes) {
    Save::gameData.jackpotFinishBlocks.resize(1000000);
    // Record 5 lies within the kept indexes 0 to 255, so its one lit part must survive the cut.
    Save::gameData.jackpotFinishBlocks[5].jackpotPartStates = {true, false};
    JackpotFinish* jackpot = JackpotBlock(0, "J5", 2);
    SkinAll();
    EXPECT_TRUE(HasLog(engine::Log::Level::Warning, "Saved jackpot list has 1000000 records; keeping the first 256"));
    EXPECT_EQ(Save::gameData.jackpotFinishBlocks.size(), 256u);
    EXPECT_EQ(SavedFile()["jackpotFinishBlocks"].size(), 256u);
    EXPECT_EQ(jackpot->JackpotPartsActivated(), 1);
}

}  // namespace
