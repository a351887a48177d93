// Level assembly: patterns end to end, randomized selection rules, and the finisher's token syntax.
#include <set>

#include "game/levels/LevelTestSupport.h"
#include "game/pickups/FinishBlock.h"

namespace {

using engine::Log;
using levels_test::LevelFixture;

// Runs the generator on a small content set made up by the test, so that pattern choice, joining
// and finisher tokens can be predicted exactly. SetUp writes the patterns and block templates and
// builds the managers around them. Randomized and MainNames exercise the choice of main patterns
// without spawning anything, while Finisher runs the whole path from sequence string to spawned
// blocks. Tests that depend on random choice seed the shared random generator first.
class LevelGeneratorTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The number is the track length, and the fourth value of R1 turns its end by 90 degrees.
        // R1 and G1 are the only patterns of their types, so a sequence that asks for a turn or a
        // gap has one possible answer.
        AddPattern("Start", PatternType::Forward, 8);
        AddPattern("End", PatternType::Forward, 8);
        AddPattern("F1", PatternType::Forward, 10);
        AddPattern("F2", PatternType::Forward, 12);
        AddPattern("F3", PatternType::Forward, 14);
        AddPattern("R1", PatternType::RightTurn, 10, 90);
        AddPattern("G1", PatternType::Gap, 16);
        AddPattern("Fallback", PatternType::Forward, 6);
        // The "Block_" prefix is relied on twice: UseBlocks builds the asset keys with it, and
        // Finisher cuts its six characters off again.
        for (const char* type : {"Reward", "Boost", "Jackpot", "Forward", "Stairs"}) {
            AddAsset(std::string("Block_") + type, "prefab",
                     {{"name", std::string("Block_") + type}, {"components", {{{"type", "FinishBlock"}}}}});
        }
        // Has to follow all the Add calls and come before the managers, since the tests load these
        // assets by key.
        WriteContent();
        BuildManagers("Fallback");
        levels->ParseJsonLevels();
    }

    // The length counts main patterns only; start and end come on top, so length 5 gives a level
    // of 7. A unique count of 0 means no limit, and an empty sequence means any type may fill any
    // slot. AdoptLevelData takes ownership, so callers must not delete the returned pointer.
    LevelData* Randomized(std::vector<std::string> main, int length, int unique = 0, std::string sequence = "") {
        auto data = std::make_unique<LevelData>();
        data->SetName("Test");
        data->levelType = LevelType::Randomized;
        data->startPatterns = {Load<PatternData>("Start")};
        data->endPatterns = {Load<PatternData>("End")};
        for (const std::string& m : main) data->mainPatterns.emplace_back(Load<PatternData>(m));
        data->levelLength = length;
        data->uniquePatterns = unique;
        data->patternSequence = std::move(sequence);
        return LevelManager::AdoptLevelData(std::move(data));
    }
    // Asks for the choice alone and skips GenerateLevel, so no start, end or spawned object gets
    // in the way. An empty slot shows up as "(none)", not as a crash.
    std::vector<std::string> MainNames(LevelData* data) {
        std::vector<std::string> out;
        for (PatternData* p : generator->GetRandomMainPatterns(data)) out.push_back(p ? p->GetName() : "(none)");
        return out;
    }
    /// Block data of the given types ("Block_<Type>" templates).
    void UseBlocks(const std::vector<FinishBlockType>& types) {
        // Indexed by the enum value, so the order has to follow FinishBlockType.
        static const char* names[] = {"Reward", "Boost", "Jackpot", "Forward", "Stairs"};
        // The generator's list refers to data that ownedBlocks owns, so its entries go first and
        // are never left pointing at freed objects.
        generator->allFinishBlocks.clear();
        ownedBlocks.clear();
        for (FinishBlockType t : types) {
            auto data = std::make_unique<FinishBlockData>();
            data->finishBlockType = t;
            data->finishBlockPrefab = Load<engine::GameObject>(std::string("Block_") + names[static_cast<int>(t)]);
            // The pointer is taken before the move on the next line. Moving a unique_ptr leaves
            // the object where it is, so the reference stays valid.
            generator->allFinishBlocks.emplace_back(data.get());
            ownedBlocks.push_back(std::move(data));
        }
    }
    /// The finisher for a sequence, as (type name of the template, token) per block.
    std::vector<std::string> Finisher(const std::string& sequence, int length) {
        Tribbon::remoteConfig.finisherSequencesJson.finisherSequences = {{0, sequence}};
        // Parsed again because the catalogue was replaced after SetUp had already parsed the old
        // one.
        levels->ParseJsonLevels();
        generator->finisherLength = length;
        // A fresh level on each call, because GenerateFinisher stores the sequence it chose in the
        // level data, and a reused one would still carry the previous sequence.
        LevelData* manual = LevelManager::AdoptLevelData(std::make_unique<LevelData>());
        manual->manualPatterns = {Load<PatternData>("F1"), Load<PatternData>("F2")};
        // Must be set before GenerateFinisher, which attaches the blocks to the end of the
        // manager's last current pattern and does not get the patterns as an argument.
        levels->currentLevelPatterns = generator->GenerateLevel(manual);
        std::vector<std::string> out;
        int index = 0;
        for (const auto& block : generator->GenerateFinisher(manual)) {
            EXPECT_EQ(block->Index(), index++);
            std::string name = block->GetGameObject().GetName();
            // Cuts the type out of the clone's name: in "Block_Reward(Clone)" the suffix starts at
            // 12, and 12 - 6 leaves the six letters "Reward".
            name = name.substr(6, name.find("(Clone)") - 6);
            out.push_back(name + ":" + block->FinisherSequenceString());
        }
        return out;
    }

    // Keeps the block data alive for as long as the generator's list points at it.
    std::vector<std::unique_ptr<FinishBlockData>> ownedBlocks;
};

TEST_F(LevelGeneratorTest, ManualLevelPatternsJoinEndToEnd) {
    LevelData* data = LevelManager::AdoptLevelData(std::make_unique<LevelData>());
    data->SetName("Joined");
    // The null entry must become the fallback pattern and keep its place, so four entries still
    // give four patterns.
    data->manualPatterns = {Load<PatternData>("F1"), Load<PatternData>("R1"), nullptr, Load<PatternData>("G1")};
    const auto patterns = generator->GenerateLevel(data);
    ASSERT_EQ(patterns.size(), 4u);
    EXPECT_EQ(PatternNames(patterns), (std::vector<std::string>{"F1", "R1", "Fallback", "G1"}));
    EXPECT_EQ(generator->levelInstance->GetGameObject().GetName(), "Joined");
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        // Patterns come back switched off; turning on the ones near the runner is not the
        // generator's job.
        EXPECT_FALSE(patterns[i]->IsActive());
        EXPECT_FALSE(patterns[i]->GetGameObject().ActiveSelf());
        ASSERT_EQ(patterns[i]->pathNodes.size(), 2u) << "a start node goes in front of the authored one";
        EXPECT_EQ(patterns[i]->pathNodes[0]->GetGameObject().GetName(), "StartNode");
        if (i == 0) continue;
        const engine::Transform& end = *patterns[i - 1]->endPoint;
        EXPECT_LT((patterns[i]->GetTransform().GetPosition() - end.GetPosition()).Magnitude(), 1e-4f);
        // Position alone would not notice a pattern that starts in the right spot but ignores the
        // turn before it.
        EXPECT_LT(engine::Quaternion::Angle(patterns[i]->GetTransform().GetRotation(), end.GetRotation()), 0.01f);
        EXPECT_LT((patterns[i]->pathNodes[0]->WorldPosition() - end.GetPosition()).Magnitude(), 1e-4f);
    }
    // After the right turn the track runs along +x.
    EXPECT_NEAR(patterns[2]->GetTransform().GetPosition().x, 0.0f, 1e-4f);
    // The fallback pattern starts at x = 0 where R1 ends and is 6 long, so along +x the next one
    // starts at x = 6.
    EXPECT_NEAR(patterns[3]->GetTransform().GetPosition().x, 6.0f, 1e-4f);
}

// Too few patterns are filled up to two, and the randomized case gets there with just its start
// and end. Even missing level data yields a level, along with an error line.
TEST_F(LevelGeneratorTest, ShortOrEmptyLevelsStillHaveTwoPatterns) {
    struct Case {
        const char* what;
        std::vector<std::string> manual;
        bool randomized;
        int expected;
    };
    for (const Case& c : {Case{"empty manual", {}, false, 2}, Case{"one manual", {"F1"}, false, 2},
                          Case{"randomized length 0", {}, true, 2}}) {
        LevelData* data = nullptr;
        if (c.randomized) {
            data = Randomized({}, 0);
        } else {
            data = LevelManager::AdoptLevelData(std::make_unique<LevelData>());
            for (const std::string& m : c.manual) data->manualPatterns.emplace_back(Load<PatternData>(m));
        }
        EXPECT_EQ(generator->GenerateLevel(data).size(), static_cast<std::size_t>(c.expected)) << c.what;
    }
    EXPECT_EQ(generator->GenerateLevel(nullptr).size(), 2u);
    EXPECT_TRUE(HasLog(Log::Level::Error, "No level data to generate"));

    // Randomized with empty start, main and end pools: all fallback, length kept.
    LevelData* empty = Randomized({}, 3);
    // Randomized always fills these two pools, so they have to be emptied afterwards.
    empty->startPatterns.clear();
    empty->endPatterns.clear();
    const auto patterns = generator->GenerateLevel(empty);
    // One start, three main and one end slot, each filled with the fallback, make five.
    EXPECT_EQ(PatternNames(patterns), std::vector<std::string>(5, "Fallback"));
    EXPECT_TRUE(HasLog(Log::Level::Warning, "has no start patterns"));
    EXPECT_TRUE(HasLog(Log::Level::Warning, "has no main patterns"));
    EXPECT_TRUE(HasLog(Log::Level::Warning, "has no end patterns"));
}

TEST_F(LevelGeneratorTest, RandomizedLevelIsStartMainEndAndRepeatsForTheSameSeed) {
    LevelData* data = Randomized({"F1", "F2", "R1", "G1"}, 5);
    engine::Random::Shared().InitState(12);
    const auto first = PatternNames(generator->GenerateLevel(data));
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first.front(), "Start");
    EXPECT_EQ(first.back(), "End");
    // The first call has moved the shared random generator on, so without seeding it again the
    // second level would be drawn from a different point.
    engine::Random::Shared().InitState(12);
    EXPECT_EQ(PatternNames(generator->GenerateLevel(data)), first);
}

// Each case bounds the number of different patterns in one level and also names those that may
// appear at all. Levels are 12 long, more than any pool here, so repeats are certain and a limit
// must not shorten the level.
TEST_F(LevelGeneratorTest, UniquePatternLimits) {
    struct Case {
        const char* what;
        std::vector<std::string> main;
        int unique;
        std::string sequence;
        std::size_t maxDistinct;
        std::set<std::string> allowed;
    };
    // With a sequence the limit works per type. The letter S admits forward, elevated and gap
    // patterns, so a limit of 2 keeps two of the three forward ones plus the single gap, three in
    // all. A limit of 9 over a pool of two simply keeps both.
    for (const Case& c : {
             Case{"no sequence", {"F1", "F2", "G1"}, 2, "", 2, {"F1", "F2", "G1"}},
             Case{"sequence F", {"F1", "F2", "F3", "G1"}, 2, "F", 2, {"F1", "F2", "F3"}},
             Case{"sequence S keeps up to 2 per type", {"F1", "F2", "F3", "G1"}, 2, "S", 3, {"F1", "F2", "F3", "G1"}},
             Case{"no limit", {"F1", "F1", "F2", "F3"}, 0, "", 3, {"F1", "F2", "F3"}},
             Case{"limit above the pool", {"F1", "G1"}, 9, "", 2, {"F1", "G1"}},
         }) {
        std::set<std::string> everSeen;
        for (int seed = 0; seed < 40; ++seed) {
            engine::Random::Shared().InitState(seed);
            const auto names = MainNames(Randomized(c.main, 12, c.unique, c.sequence));
            ASSERT_EQ(names.size(), 12u) << c.what;
            const std::set<std::string> distinct(names.begin(), names.end());
            EXPECT_LE(distinct.size(), c.maxDistinct) << c.what << " seed " << seed;
            for (const auto& n : distinct) EXPECT_EQ(c.allowed.count(n), 1u) << c.what << ": " << n;
            everSeen.insert(distinct.begin(), distinct.end());
        }
        // Guards against a limit that always keeps the same patterns, such as the first two of the
        // list, which would pass the checks on each single seed.
        EXPECT_EQ(everSeen, c.allowed) << c.what << ": over many seeds every allowed pattern turns up";
    }
}

TEST_F(LevelGeneratorTest, MainPatternsRepeatOnlyWhenThePoolIsUsedUp) {
    struct Case {
        const char* what;
        std::vector<std::string> main;
        int length;
        std::string sequence;
        std::size_t distinctFirst;  // the first this many main patterns are all different
        std::size_t distinctTotal;  // and the level uses this many in all
    };
    // With "F" the pool is F1 to F3, so of seven slots the first three differ and the other four
    // repeat them. With "FGFG" the gap slots both get G1 while the forward slots get F1 and F2,
    // which makes three different names; R1 fits no slot.
    for (const Case& c : {
             Case{"no sequence", {"F1", "F2", "F3"}, 3, "", 3, 3},
             Case{"one type, longer than the pool", {"F1", "F2", "F3", "G1"}, 7, "F", 3, 3},
             Case{"one gap pattern for two gap slots", {"F1", "F2", "R1", "G1"}, 4, "FGFG", 2, 3},
         }) {
        for (int seed = 0; seed < 30; ++seed) {
            engine::Random::Shared().InitState(seed);
            const auto names = MainNames(Randomized(c.main, c.length, 0, c.sequence));
            ASSERT_EQ(names.size(), static_cast<std::size_t>(c.length)) << c.what;
            const std::set<std::string> first(names.begin(), names.begin() + static_cast<long>(c.distinctFirst));
            EXPECT_EQ(first.size(), c.distinctFirst) << c.what << " seed " << seed;
            // Once used up, the pool is drawn from again rather than left short.
            EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), c.distinctTotal)
                << c.what << " seed " << seed;
        }
    }
}

TEST_F(LevelGeneratorTest, SequenceLettersPickTypesAndMissingTypesFallBack) {
    engine::Random::Shared().InitState(3);
    const auto turns = MainNames(Randomized({"F1", "R1", "G1"}, 6, 0, "RG"));
    // The sequence starts over once it is used up, so two letters fill six slots. The result does
    // not depend on the seed, as each letter has one candidate.
    EXPECT_EQ(turns, (std::vector<std::string>{"R1", "G1", "R1", "G1", "R1", "G1"}));

    const std::size_t errorsBefore = CountLog(Log::Level::Error);
    const auto gaps = MainNames(Randomized({"F1", "R1"}, 4, 0, "G"));
    EXPECT_EQ(gaps.size(), 4u);
    // A known letter without patterns is reported for each slot it fills: four slots, four errors.
    EXPECT_EQ(CountLog(Log::Level::Error) - errorsBefore, 4u) << LogDump();
    EXPECT_TRUE(HasLog(Log::Level::Error, "Pattern with such type not found (Gap), using fallback pattern type ("));

    const std::size_t before = CountLog(Log::Level::Error);
    const auto unknown = MainNames(Randomized({"F1", "G1"}, 5, 0, "xq"));
    EXPECT_EQ(unknown.size(), 5u);
    // Unknown letters are reported once each however long the level is: x and q give two lines,
    // though five patterns are still chosen.
    EXPECT_EQ(CountLog(Log::Level::Error) - before, 2u) << "one line per unknown letter";
    EXPECT_TRUE(HasLog(Log::Level::Error, "Unknown pattern sequence letter (x)"));
}

TEST_F(LevelGeneratorTest, FinisherTokens) {
    using T = FinishBlockType;
    UseBlocks({T::Reward, T::Boost, T::Jackpot, T::Forward, T::Stairs});
    struct Case {
        std::string sequence;
        int length;
        std::vector<std::string> blocks;
    };
    // E ends the finisher; without it the tokens repeat up to the length. U marks a token for the
    // first pass only, so "B;U10" goes on as B, B, B, and the U itself does not show in the
    // block's string. Empty tokens are skipped. J0 lets the sequence go on to the next token,
    // while J1 is the last block even though 15 are allowed.
    for (const Case& c : {
             Case{"10;20;J0;U50;E", 15, {"Reward:10", "Reward:20", "Jackpot:J0", "Reward:50"}},
             Case{"10;20", 5, {"Reward:10", "Reward:20", "Reward:10", "Reward:20", "Reward:10"}},
             Case{"B;U10", 5, {"Boost:B", "Reward:10", "Boost:B", "Boost:B", "Boost:B"}},
             Case{";;F;;S1;", 4, {"Forward:F", "Stairs:S1", "Forward:F", "Stairs:S1"}},
             Case{"U10;J1", 15, {"Reward:10", "Jackpot:J1"}},
             Case{"JB", 1, {"Jackpot:JB"}},
         }) {
        EXPECT_EQ(Finisher(c.sequence, c.length), c.blocks) << c.sequence;
    }
    EXPECT_EQ(levels->currentLevelFinishBlocks.size(), 0u) << "the generator hands blocks back, the caller keeps them";
}

TEST_F(LevelGeneratorTest, FinisherFallbacksAndBounds) {
    using T = FinishBlockType;
    UseBlocks({T::Reward});
    // No catalogue sequence: the generator's fallback; a type without data: a reward block.
    generator->fallbackFinisherSequence = "B;30";
    // An empty catalogue is what sends the generator to its own fallback sequence.
    Tribbon::remoteConfig.finisherSequencesJson.finisherSequences = {};
    levels->ParseJsonLevels();
    generator->finisherLength = 2;
    LevelData* manual = LevelManager::AdoptLevelData(std::make_unique<LevelData>());
    manual->manualPatterns = {Load<PatternData>("F1"), Load<PatternData>("F2")};
    levels->currentLevelPatterns = generator->GenerateLevel(manual);
    const auto blocks = generator->GenerateFinisher(manual);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(manual->finisherSequence, "B;30");
    // Type 1 is Boost, which the "B" token asks for, while only reward data is registered. The
    // block is replaced and not dropped, so the count stays at two.
    EXPECT_TRUE(HasLog(Log::Level::Error, "No finish block data of type 1; a reward block is used"));
    // Blocks start at the last pattern's end point, as its children.
    const Pattern* last = levels->currentLevelPatterns.back().Get();
    EXPECT_EQ(blocks[0]->GetTransform().GetParent(), &last->GetTransform());
    EXPECT_LT((blocks[0]->GetTransform().GetPosition() - last->endPoint->GetPosition()).Magnitude(), 1e-4f);

    // A sequence that ends at once still gets one block, so the level can be completed.
    EXPECT_EQ(Finisher("E;10", 15), (std::vector<std::string>{"Reward:20"}));
    EXPECT_TRUE(HasLog(Log::Level::Warning, "gives no block; spawning one reward block"));

    // 100,000 tokens: read up to the cap, spawn up to the finisher length.
    std::string huge;
    // Tokens run from 10 to 99, all plain rewards, so no letter can end the sequence before the
    // cap does.
    for (int i = 0; i < 100000; ++i) huge += std::to_string(i % 90 + 10) + ";";
    EXPECT_EQ(Finisher(huge, 15).size(), 15u);
    EXPECT_TRUE(HasLog(Log::Level::Warning, "Finisher sequence has more than 256 tokens"));
    // The same cap has to hold when a single token is repeated, not just when the sequence itself
    // is long.
    EXPECT_EQ(Finisher("10", 1000000).size(), static_cast<std::size_t>(LevelGenerator::MAX_FINISHER_LENGTH));

    // No block data at all: no finisher, an error, no crash.
    UseBlocks({});
    EXPECT_TRUE(Finisher("10;20", 5).empty());
    EXPECT_TRUE(HasLog(Log::Level::Error, "No finish block data to spawn a block"));
}

TEST_F(LevelGeneratorTest, TokenTypesAndLetters) {
    struct TokenCase {
        const char* token;
        FinishBlockType type;
    };
    // When a token holds several letters their order does not matter: J wins over B, B over F, and
    // F over S. Anything else is a reward, which is how plain numbers are read.
    for (const TokenCase& c : {TokenCase{"20", FinishBlockType::Reward}, TokenCase{"J0", FinishBlockType::Jackpot},
                               TokenCase{"BJ", FinishBlockType::Jackpot}, TokenCase{"FB", FinishBlockType::Boost},
                               TokenCase{"SF", FinishBlockType::Forward}, TokenCase{"S", FinishBlockType::Stairs},
                               TokenCase{"x", FinishBlockType::Reward}})
        EXPECT_EQ(LevelGenerator::TokenType(c.token), c.type) << c.token;
    using P = PatternType;
    EXPECT_EQ(LevelGenerator::LetterTypes('T'), (std::vector<P>{P::LeftTurn, P::RightTurn}));
    EXPECT_EQ(LevelGenerator::LetterTypes('S'), (std::vector<P>{P::Forward, P::Elevated, P::Gap}));
    EXPECT_EQ(LevelGenerator::LetterTypes('E'), (std::vector<P>{P::Elevated}));
    // Letters are case-sensitive. An empty list marks an unknown letter.
    EXPECT_TRUE(LevelGenerator::LetterTypes('f').empty());
}

}  // namespace
