// The level catalogue: which level a level index plays and how its LevelData is built.
#include <set>

#include "game/levels/LevelTestSupport.h"

namespace {

using engine::Log;
using levels_test::LevelFixture;

class LevelCatalogueTest : public LevelFixture {
protected:
    /// Runs the level choice for a level index and returns the chosen level.
    LevelData* Choose(int levelIndex) {
        // The level choice takes its index from the save data and leaves its result in a static
        // reference. If no level is found, the one chosen earlier stays there and is returned, so
        // a result that is not null does not prove that this index was found; tests compare the
        // name as well.
        Save::gameData.currentLevel = levelIndex;
        RunToEnd(levels->SetCurrentLevelData());
        return LevelManager::currentLevelData.Get();
    }
    static std::vector<std::string> Names(const std::vector<engine::Ref<PatternData>>& list) {
        std::vector<std::string> out;
        // An entry that failed to load is kept as "(none)", so the expected lists also check its
        // position.
        for (const auto& p : list) out.push_back(p ? p->GetName() : "(none)");
        return out;
    }
};

TEST_F(LevelCatalogueTest, PackagedLevelsByIndexAndAMissingKey) {
    // Only four of the packaged levels are written as content. The key is worked out from the
    // index alone, so an index can lead to a key that has no asset behind it.
    for (const char* key : {"Tutorial_0000", "Tutorial_0002", "Level_0000", "Level_0004"}) AddLevel(key, {});
    WriteContent();
    BuildManagers();
    levels->ParseJsonLevels();
    struct Case {
        int index;
        const char* key;
        bool tutorial;
    };
    // The first three indices are tutorials and the eight levels after them repeat: index 7 gives
    // 7 - 3 = 4, and index 11 gives 11 - 3 = 8, which wraps to 0.
    for (const Case& c : {Case{0, "Tutorial_0000", true}, Case{2, "Tutorial_0002", true}, Case{3, "Level_0000", false},
                          Case{11, "Level_0000", false}, Case{7, "Level_0004", false}}) {
        EXPECT_EQ(levels->PackagedLevelKey(c.index), c.key);
        LevelData* level = Choose(c.index);
        ASSERT_NE(level, nullptr) << c.index;
        EXPECT_EQ(level->GetName(), c.key) << c.index;
        EXPECT_EQ(levels->catalogue.currentLevelIsTutorial, c.tutorial) << c.index;
        EXPECT_FALSE(LevelManager::currentLevelIsDebug);
    }
    EXPECT_TRUE(HasLog(Log::Level::Info, "[Levels] Spawning local level"));

    // Tutorial_0001 is not in the content: the previous level stays current, with no "not found" error...
    Choose(1);
    EXPECT_EQ(LevelManager::currentLevelData->GetName(), "Level_0004");
    EXPECT_FALSE(HasLog(Log::Level::Error, "Level not found"));
    // ...but with nothing current before, the error names the key.
    LevelManager::currentLevelData = nullptr;
    EXPECT_EQ(Choose(1), nullptr);
    EXPECT_TRUE(HasLog(Log::Level::Error, "Level not found (Tutorial_0001)"));
}

TEST(LevelCatalogueKeys, PackagedKeysFollowTheCountsTheyAreGiven) {
    // The counts are the number of tutorials followed by the number of levels. The function is
    // static and gets both as arguments, so no manager or content is needed.
    struct Case {
        int index;
        LevelCatalogue::LevelCounts counts;
        const char* key;
    };
    // With two tutorials and three levels, index 7 gives 7 - 2 = 5, and 5 modulo 3 is 2. A
    // negative index is treated as 0. With no tutorials the levels start at index 0, and with a
    // level count of 0 the answer is Level_0000, so the wrap must not divide by that count.
    for (const Case& c :
         {Case{-4, {2, 3}, "Tutorial_0000"}, Case{1, {2, 3}, "Tutorial_0001"}, Case{2, {2, 3}, "Level_0000"},
          Case{7, {2, 3}, "Level_0002"}, Case{0, {0, 3}, "Level_0000"}, Case{9, {1, 0}, "Level_0000"}})
        EXPECT_EQ(LevelCatalogue::PackagedLevelKey(c.index, c.counts), c.key) << c.index;
}

TEST_F(LevelCatalogueTest, ManualLevelsFollowTheProgressionAndOtherIndicesAreRandomized) {
    for (const char* p : {"P1", "P2", "R1"}) AddPattern(p, PatternType::Forward);
    WriteContent();
    auto& remote = Tribbon::remoteConfig;
    remote.manualLevelsJson.manualLevels = {{"b", "R1"}, {"a", "P1;P2"}, {"a", "R1;R1;R1"}};
    // The first entry wins in both lists. Identifier "a" keeps the patterns P1 and P2, and its
    // second definition only causes a warning; level 4 keeps "a" although "b" is listed for it
    // too.
    remote.manualLevelsProgressionJson.manualLevelProgression = {{4, "a"}, {4, "b"}, {6, "missing"}};
    remote.randomizedLevelsJson.randomizedLevels = {{0, "R1", "R1", "R1"}};
    BuildManagers();
    levels->ParseJsonLevels();
    EXPECT_TRUE(HasLog(Log::Level::Warning, "Duplicate manual level identifier (a)"));

    LevelData* manual = Choose(4);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->GetName(), "ManualLevel_a");
    EXPECT_EQ(manual->levelType, LevelType::Manual);
    EXPECT_EQ(Names(manual->manualPatterns), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_TRUE(HasLog(Log::Level::Info, "[Levels] Spawning JSON manual level"));

    // Index 5 has no progression entry, and index 6 has one that names an unknown manual level.
    // Both fall through to a randomized level.
    for (int index : {5, 6}) {
        LevelData* randomized = Choose(index);
        ASSERT_NE(randomized, nullptr);
        EXPECT_EQ(randomized->GetName(), "RandomizedLevel_" + std::to_string(index));
        EXPECT_EQ(randomized->levelType, LevelType::Randomized);
    }
    EXPECT_TRUE(HasLog(Log::Level::Info, "[Levels] Spawning JSON randomized level"));
}

TEST_F(LevelCatalogueTest, RhythmsChooseTheLengthByLevelIndex) {
    BuildManagers();
    struct Case {
        std::vector<RemoteGameConfig::RandomizedLevelRythm> rythms;
        int index;
        int length;
    };
    const std::vector<RemoteGameConfig::RandomizedLevelRythm> two = {{0, "5;6"}, {10, "8"}};
    // Each entry gives a starting index and a list of lengths that repeats, so "5;6" yields 5, 6
    // and 5 for indices 0, 1 and 2, until the entry starting at 10 takes over. An index before the
    // first start, or no entries, gives the default of 5. Of two entries with the same start the
    // first counts. Empty, non-numeric or overflowing text reads as 0, while -5 and 1000000000
    // come back unbounded, because limits are applied only when the level is built.
    for (const Case& c : {Case{two, 0, 5}, Case{two, 1, 6}, Case{two, 2, 5}, Case{two, 10, 8}, Case{two, 11, 8},
                          Case{{{3, "7"}}, 2, 5}, Case{{}, 7, 5}, Case{{{0, "x"}}, 0, 0}, Case{{{0, "4;;"}}, 1, 0},
                          Case{{{0, "3"}, {0, "9"}}, 1, 3}, Case{{{0, "0;-5;1000000000"}}, 1, -5},
                          Case{{{0, "0;-5;1000000000"}}, 2, 1000000000}, Case{{{0, "99999999999"}}, 0, 0}}) {
        Tribbon::remoteConfig.randomizedLevelRythmsJson.randomizedLevelRythms = c.rythms;
        // The lookup reads the parsed catalogue, so the configuration has to be parsed again after
        // each change.
        levels->ParseJsonLevels();
        EXPECT_EQ(LevelManager::GetRandomizedLevelLength(c.index), c.length) << "index " << c.index;
    }
}

TEST_F(LevelCatalogueTest, OutOfRangeRhythmLengthsAreBoundedWithAWarning) {
    AddPattern("R1", PatternType::Forward);
    WriteContent();
    Tribbon::remoteConfig.randomizedLevelsJson.randomizedLevels = {{0, "R1", "R1", "R1"}};
    // These are the same raw lengths that the lookup returns untouched; here they pass through the
    // building of a level, which applies the limits.
    Tribbon::remoteConfig.randomizedLevelRythmsJson.randomizedLevelRythms = {{0, "0;-5;1000000000"}};
    BuildManagers();
    levels->ParseJsonLevels();
    struct Case {
        int index;
        int length;
    };
    // The -5 at index 1 becomes 0. The billion at index 2 becomes two less than the maximum number
    // of patterns, which is 62 for a maximum of 64.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, LevelManager::MAX_LEVEL_PATTERNS - 2}}) {
        LevelData* level = Choose(c.index);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->levelLength, c.length) << c.index;
    }
    EXPECT_TRUE(HasLog(Log::Level::Warning, "is below 0, using 0"));
    EXPECT_TRUE(HasLog(Log::Level::Warning, "is above the maximum"));
}

TEST_F(LevelCatalogueTest, PoolsGrowWithTheUnlockIndex) {
    for (const char* p : {"S0", "M0", "E0", "S5", "M5", "E5", "MN"}) AddPattern(p, PatternType::Forward);
    WriteContent();
    // An entry holds its unlock index and then the start, main and end pools, and it contributes
    // from that index on. The empty name in "M0;;M0" is dropped but the repeated one is kept. The
    // entry with -3 draws a warning and still adds MN to the main pool.
    Tribbon::remoteConfig.randomizedLevelsJson.randomizedLevels = {
        {0, "S0", "M0;;M0", "E0"}, {5, "S5", "M5", "E5"}, {-3, "", "MN", ""}};
    BuildManagers();
    levels->ParseJsonLevels();
    EXPECT_TRUE(HasLog(Log::Level::Warning, "unlock index -3 is below 0"));

    LevelData* four = Choose(4);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(Names(four->startPatterns), (std::vector<std::string>{"S0"}));
    EXPECT_EQ(Names(four->mainPatterns), (std::vector<std::string>{"M0", "M0", "MN"}));
    EXPECT_EQ(Names(four->endPatterns), (std::vector<std::string>{"E0"}));
    LevelData* five = Choose(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(Names(five->startPatterns), (std::vector<std::string>{"S0", "S5"}));
    // Pools are joined in the order of the configuration and not sorted by unlock index, so M5
    // comes before MN although MN unlocks earlier. Level 5 is also the first index at which the
    // second entry counts, so the limit is inclusive.
    EXPECT_EQ(Names(five->mainPatterns), (std::vector<std::string>{"M0", "M0", "M5", "MN"}));
    EXPECT_EQ(Names(five->endPatterns), (std::vector<std::string>{"E0", "E5"}));
}

TEST_F(LevelCatalogueTest, FinisherSequenceChoice) {
    BuildManagers();
    // Only the group with the highest start that does not exceed the level takes part. Level 3
    // chooses between A and B, while level 7 sees C alone.
    Tribbon::remoteConfig.finisherSequencesJson.finisherSequences = {{0, "A"}, {0, "B"}, {5, "C"}};
    levels->ParseJsonLevels();
    for (const char* previous : {"", "A", "B"}) {
        Save::gameData.previousFinisherSequence = previous;
        const std::string chosen = LevelManager::GetFinisherSequence(3);
        EXPECT_TRUE(chosen == "A" || chosen == "B") << chosen;
        // The previous finisher is left out when the group has another one, so after A the answer
        // must be B.
        if (std::string(previous) != "") {
            EXPECT_NE(chosen, previous);
        }
        EXPECT_EQ(LevelManager::GetFinisherSequence(3), chosen) << "same inputs, same answer";
    }
    Save::gameData.previousFinisherSequence = "C";
    // C is the only candidate, so it is repeated; leaving it out would leave nothing to play.
    EXPECT_EQ(LevelManager::GetFinisherSequence(7), "C");

    // The draw does not touch the shared generator.
    engine::Random::Shared().InitState(77);
    // The whole generator state is compared, which catches a single extra draw. Such a draw would
    // shift later random choices that use the shared generator.
    const auto before = engine::Random::Shared().GetState();
    LevelManager::GetFinisherSequence(3);
    EXPECT_EQ(engine::Random::Shared().GetState(), before);

    Tribbon::remoteConfig.finisherSequencesJson.finisherSequences = {{4, "A"}};
    levels->ParseJsonLevels();
    // Level 3 comes before the first start at 4, and the answer is an empty string.
    EXPECT_EQ(LevelManager::GetFinisherSequence(3), "");

    // The look-ups read the live manager's parsed catalogue, and the remote configuration once it is gone.
    Tribbon::remoteConfig.finisherSequencesJson.finisherSequences = {{0, "R"}};
    Tribbon::remoteConfig.randomizedLevelRythmsJson.randomizedLevelRythms = {{0, "9"}};
    // The configuration has changed but has not been parsed again, so the live manager still
    // answers from its old catalogue: no finisher for level 3, and the default length of 5 because
    // no rhythms were parsed.
    EXPECT_EQ(LevelManager::GetFinisherSequence(3), "");
    EXPECT_EQ(LevelManager::GetRandomizedLevelLength(3), 5);
    engine::DestroyImmediate(&levels->GetGameObject());
    // The object is gone, so the fixture's pointer is cleared to keep it from being used again.
    // From here the static lookups have no manager and read the remote configuration directly,
    // which gives R and 9.
    levels = nullptr;
    EXPECT_EQ(LevelManager::GetFinisherSequence(3), "R");
    EXPECT_EQ(LevelManager::GetRandomizedLevelLength(3), 9);
}

TEST_F(LevelCatalogueTest, PatternSequenceIsDrawnFromTheConfiguredList) {
    struct Case {
        const char* sequences;
        std::set<std::string> allowed;
    };
    // Sequences are separated by semicolons and one is drawn at random. An empty setting and a
    // lone separator both lead to an empty sequence. The check covers membership only; it does not
    // demand that each option turns up within the eight seeds.
    for (const Case& c : {Case{"", {""}}, Case{"FRL", {"FRL"}}, Case{"FRL;SG", {"FRL", "SG"}}, Case{";", {""}}}) {
        Tribbon::remoteConfig.randomizedLevelSequences = c.sequences;
        for (int seed = 0; seed < 8; ++seed) {
            engine::Random::Shared().InitState(seed);
            EXPECT_EQ(c.allowed.count(LevelManager::GetRandomizedLevelSequence()), 1u) << c.sequences;
        }
    }
}

TEST_F(LevelCatalogueTest, ValidatePatternsKeepsKnownDistinctNames) {
    AddPattern("P1", PatternType::Forward);
    AddPattern("P2", PatternType::Gap);
    WriteContent();
    // Names keep the order of their first appearance, so P2 stays ahead of P1 and its repeat is
    // dropped, as are empty and unknown names. No manager is built here, so the check has to work
    // from the content alone.
    EXPECT_EQ(LevelManager::ValidatePatterns({"P2", "", "Nope", "P1", "P2", "../../etc/passwd"}),
              (std::vector<std::string>{"P2", "P1"}));
}

TEST_F(LevelCatalogueTest, DebugOverridesComeFirstInTheirOrder) {
    for (const char* p : {"P1", "P2"}) AddPattern(p, PatternType::Forward);
    AddLevel("DebugLevel", {"P2"});
    AddLevel("Tutorial_0000", {"P1"});
    WriteContent();
    BuildManagers();
    GameDebugger& debug = *levels_test::AddDebugger();
    levels->ParseJsonLevels();

    // Each later override is added while the earlier ones stay set, so every step proves
    // precedence: the pattern beats the level, and the level beats the string. None of the three
    // needs another parse, since they are read when the level is chosen.
    debug.debugLevelString = "P2;P1";
    LevelData* fromString = Choose(0);
    ASSERT_NE(fromString, nullptr);
    EXPECT_EQ(fromString->GetName(), "DebugStringLevel");
    EXPECT_EQ(Names(fromString->manualPatterns), (std::vector<std::string>{"P2", "P1"}));
    EXPECT_TRUE(HasLog(Log::Level::Info, "[Levels] Spawning debug level using string"));

    debug.debugLevel = Load<LevelData>("DebugLevel");
    EXPECT_EQ(Choose(0), debug.debugLevel.Get());
    EXPECT_TRUE(HasLog(Log::Level::Info, "[Levels] Spawning debug level"));

    debug.debugPattern = Load<PatternData>("P1");
    LevelData* patternLevel = Choose(0);
    ASSERT_NE(patternLevel, nullptr);
    // A single debug pattern is repeated to make a level of five.
    EXPECT_EQ(Names(patternLevel->manualPatterns), std::vector<std::string>(5, "P1"));
    EXPECT_TRUE(LevelManager::currentLevelIsDebug);
    EXPECT_TRUE(HasLog(Log::Level::Info, "[Levels] Spawning debug pattern level"));

    // Debug manual levels replace the remote ones and mark the level as debug.
    debug.debugPattern = nullptr;
    debug.debugLevel = nullptr;
    debug.debugLevelString.clear();
    // Unlike the overrides above, these texts take effect only when ParseJsonLevels reads them.
    // The level entry ties identifier "d" to pattern P2, and the progression entry assigns "d" to
    // level index 0.
    debug.debugManualLevelsJSON = R"({"manualLevels": [{"i": "d", "p": "P2"}]})";
    debug.debugManualLevelProgressionJSON = R"({"manualLevelProgression": [{"n": 0, "i": "d"}]})";
    levels->ParseJsonLevels();
    EXPECT_TRUE(levels->catalogue.usingDebugManualLevels);
    LevelData* debugManual = Choose(0);
    ASSERT_NE(debugManual, nullptr);
    EXPECT_EQ(debugManual->GetName(), "ManualLevel_d");
    EXPECT_TRUE(LevelManager::currentLevelIsDebug);

    // A broken debug text leaves that part empty: the packaged level plays.
    debug.debugManualLevelsJSON = "{not json";
    // The progression still points index 0 at "d", but with the level text unreadable there is no
    // such level. No randomized levels are configured either, so the choice ends at the packaged
    // tutorial.
    levels->ParseJsonLevels();
    EXPECT_EQ(levels->catalogue.manualLevelCount, 0);
    EXPECT_TRUE(HasLog(Log::Level::Warning, "debugManualLevelsJSON is not a JSON object"));
    EXPECT_EQ(Choose(0)->GetName(), "Tutorial_0000");
}

TEST_F(LevelCatalogueTest, BadPatternNamesAreLoggedAndNeverReachTheFileSystem) {
    AddPattern("P1", PatternType::Forward);
    AddLevel("Level_0000", {"P1"});
    WriteContent();
    // A file next to the content that a path-like name would reach if it were used as a path.
    std::ofstream(contentRoot / "secret.json") << R"({"type": "PatternData"})";
    // The names cover a good key, a relative path, an unknown name, an empty one, a key of another
    // asset type, a file name and a path to a real pattern. Only the first is a catalogue key of
    // the right type.
    Tribbon::remoteConfig.manualLevelsJson.manualLevels = {
        {"x", "P1;../../etc/passwd;Nope;;Level_0000;secret.json;docs/P1.json"}};
    Tribbon::remoteConfig.manualLevelsProgressionJson.manualLevelProgression = {{0, "x"}};
    BuildManagers();
    levels->ParseJsonLevels();
    LevelData* level = Choose(0);
    ASSERT_NE(level, nullptr);
    // Seven names give seven slots. A manual level keeps a failed or empty name as an empty slot,
    // whereas the random pools drop empty names.
    EXPECT_EQ(Names(level->manualPatterns),
              (std::vector<std::string>{"P1", "(none)", "(none)", "(none)", "(none)", "(none)", "(none)"}));
    for (const char* name : {"../../etc/passwd", "Nope", "Level_0000", "secret.json", "docs/P1.json"})
        EXPECT_TRUE(HasLog(Log::Level::Error, std::string("Failed to load PatternData (") + name + ")")) << name;
    // The empty name between the two semicolons is reported like the others, with nothing between
    // the brackets.
    EXPECT_TRUE(HasLog(Log::Level::Error, "Failed to load PatternData ()"));
    // Only catalogue keys were ever loaded.
    for (const std::string& key : engine::AssetStore::Shared().LoadedKeys()) EXPECT_TRUE(assets.count(key) == 1) << key;
}

TEST_F(LevelCatalogueTest, OversizedCatalogueTextIsCut) {
    AddPattern("P1", PatternType::Forward);
    WriteContent();
    std::string many;
    // Each of the 100 names ends with a separator, so splitting yields one more, empty entry. That
    // is why the warning speaks of 101 patterns.
    for (int i = 0; i < 100; ++i) many += "P1;";
    Tribbon::remoteConfig.manualLevelsJson.manualLevels = {{"long", many}};
    Tribbon::remoteConfig.manualLevelsProgressionJson.manualLevelProgression = {{0, "long"}};
    BuildManagers();
    levels->ParseJsonLevels();
    LevelData* level = Choose(0);
    ASSERT_NE(level, nullptr);
    // The list is cut to the first 64 entries, and the level still plays with those; an oversized
    // list does not make the choice fail.
    EXPECT_EQ(static_cast<int>(level->manualPatterns.size()), LevelManager::MAX_LEVEL_PATTERNS);
    EXPECT_TRUE(HasLog(Log::Level::Warning, "lists 101 patterns, keeping the first 64"));
}

}  // namespace
