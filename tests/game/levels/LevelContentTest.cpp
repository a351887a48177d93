// The packaged content: every packaged level, and every level index of the packaged remote configuration,
// spawns headless without an error line, with patterns joined end to end, a finisher and a continuous path.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/assets/Instantiate.h"
#include "engine/platform/FileIo.h"
#include "engine/render/Camera.h"
#include "game/levels/LevelTestSupport.h"
#include "game/pickups/FinishBlock.h"

namespace {

using engine::Log;

/// Longest horizontal step between two consecutive path nodes of a level, in world units.
constexpr float MAX_NODE_GAP = 30.0f;

// Spawns levels from the real content folder one after another and puts each through the same
// structural checks. SetUp points the engine at the content and creates the asset manager and a
// camera by hand. SpawnAndCheck then replaces the level systems left by the previous call, so a
// test can walk through many indices. A test that wants levels from the configuration document
// calls UsePackagedConfiguration first, because the level manager parses the remote configuration
// inside SpawnAndCheck.
class LevelContentTest : public levels_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        content = std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content";
        engine::DataFolder::SetContentPath(content);
        // A fatal failure in SetUp keeps the test body from running, so an unreadable content
        // folder gives one failure here and not one per level.
        ASSERT_TRUE(engine::AssetStore::Shared().Initialize(content));
        engine::GameObject* assetsGo = engine::GameObject::Create("AssetManager");
        assetsObject = assetsGo;
        auto* assets = assetsGo->AddComponent<AssetManager>();
        assets->layers.ground = 512;
        // The manager is created bare, not loaded from an asset, so its environment list has to be
        // filled in here.
        for (const char* key : {"Environment_Meadow", "Environment_Desert", "Environment_Glacier", "Environment_Coast",
                                "Environment_Volcano", "Environment_Blossom"})
            assets->environments.emplace_back(key);
        engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    }

    void UsePackagedConfiguration() {
        const auto text = engine::FileIo::ReadText(content / "config" / "GameConfig_299_0.1.0.json");
        // ASSERT leaves only this helper, and the calling test goes on. Callers therefore check
        // the parsed result themselves before they rely on it.
        ASSERT_TRUE(text.has_value());
        const engine::Json doc = engine::Json::parse(*text);
        engine::RecordJson::Read(doc["game_config"], Tribbon::remoteConfig, "packaged configuration");
    }

    /// Spawns the level of `index` in fresh level systems and checks it.
    void SpawnAndCheck(int index, const std::string& expectedName = "") {
        // Many indices run inside one test, so the trace is what ties a failed check below to its
        // level.
        SCOPED_TRACE("level index " + std::to_string(index));
        // Null before the first call of a test. Later calls tear down the previous level here, so
        // that two sets of level systems never stand side by side.
        if (systems) engine::DestroyImmediate(systems);
        if (LevelGenerator* old = LevelGenerator::instance.Get())
            if (old->levelInstance) engine::DestroyImmediate(&old->levelInstance->GetGameObject());
        RunFrames(1);
        // No call below takes the index as an argument; it reaches the level systems through the
        // save data and must be set before they start.
        Save::gameData.currentLevel = index;
        auto* templateRoot = Load<engine::GameObject>("LevelSystems");
        ASSERT_NE(templateRoot, nullptr);
        systems = engine::Instantiate(templateRoot);
        // The inherited pointers may still refer to components destroyed above, so both are read
        // again from the new instances.
        levels = LevelManager::instance.Get();
        generator = LevelGenerator::instance.Get();
        ASSERT_NE(levels, nullptr);
        ASSERT_NE(generator, nullptr);
        levels->ParseJsonLevels();
        // The log may already hold lines from earlier levels, so the check compares counts.
        // Anything ParseJsonLevels logs falls before this baseline and is not counted.
        const std::size_t errorsBefore = CountLog(Log::Level::Error);
        levels->OnAssetsInitialized();
        ASSERT_TRUE(RunUntil([&] { return levels->IsLevelReady(); }, 10.0f)) << LogDump();
        EXPECT_EQ(CountLog(Log::Level::Error), errorsBefore) << LogDump();
        ASSERT_TRUE(LevelManager::currentLevelData);
        if (!expectedName.empty()) {
            EXPECT_EQ(LevelManager::currentLevelData->GetName(), expectedName);
        }

        const auto& patterns = levels->currentLevelPatterns;
        ASSERT_GE(patterns.size(), 2u);
        ASSERT_LE(patterns.size(), static_cast<std::size_t>(LevelManager::MAX_LEVEL_PATTERNS));
        for (std::size_t i = 1; i < patterns.size(); ++i) {
            const engine::Transform& end = *patterns[i - 1]->endPoint;
            // A pattern's origin has to lie on the end point of the one before it; the tolerance
            // leaves room for float rounding along a long chain of transforms.
            EXPECT_LT((patterns[i]->GetTransform().GetPosition() - end.GetPosition()).Magnitude(), 1e-3f) << i;
        }
        EXPECT_GE(levels->currentLevelFinishBlockCount, 1);
        // Ties in with the last check of this method: with three patterns in front of the first,
        // indices 0 to 3 are on and the rest are off.
        EXPECT_EQ(levels->activePatternsInFront, 3);

        const auto& nodes = levels->currentLevelPathNodes;
        // The generator puts a start node in front of the authored nodes, so a pattern brings at
        // least two: 7 patterns need 14 nodes or more.
        ASSERT_GE(nodes.size(), patterns.size() * 2);
        EXPECT_GT(levels->currentLevelLength, 20.0f);
        // Starts below zero so that a first node at position 0 passes. Equal positions are allowed
        // too, since a start node can coincide with the last node of the pattern before it.
        float previous = -1.0f;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            ASSERT_TRUE(nodes[k]);
            EXPECT_EQ(nodes[k]->index, static_cast<int>(k));
            EXPECT_GE(nodes[k]->position, previous);
            if (k > 0) {
                const engine::Vector3 a = nodes[k - 1]->WorldPosition();
                const engine::Vector3 b = nodes[k]->WorldPosition();
                // Measures the ground plane only, so a step of 3 in x and 4 in z counts as 5;
                // height has its own, tighter limit below.
                EXPECT_LE(std::hypot(b.x - a.x, b.z - a.z), MAX_NODE_GAP) << "path jumps at node " << k;
                EXPECT_LE(std::fabs(b.y - a.y), 6.0f) << "path jumps in height at node " << k;
            }
            previous = nodes[k]->position;
        }
        // Only the window around the first pattern is switched on.
        for (std::size_t i = 0; i < patterns.size(); ++i) EXPECT_EQ(patterns[i]->IsActive(), i <= 3) << i;
    }

    std::filesystem::path content;
    // Root of the level systems made by the latest SpawnAndCheck, which destroys it on the next
    // call.
    engine::GameObject* systems = nullptr;
    engine::GameObject* assetsObject = nullptr;
};

TEST_F(LevelContentTest, EveryPackagedLevelSpawns) {
    const char* expected[] = {"Tutorial_0000", "Tutorial_0001", "Tutorial_0002", "Level_0000",
                              "Level_0001",    "Level_0002",    "Level_0003",    "Level_0004",
                              "Level_0005",    "Level_0006",    "Level_0007"};
    // The bound has to match the table above: three tutorials and eight levels, indices 0 to 10.
    for (int index = 0; index < 11; ++index) SpawnAndCheck(index, expected[index]);
    // Past the last one the packaged levels start again from the first after the tutorials.
    SpawnAndCheck(13, "Level_0002");
    // Index 13 lies 10 past the three tutorials, and 10 modulo 8 levels is 2, hence Level_0002.
    // The repeat shows that tearing down and spawning the same index again changes nothing.
    SpawnAndCheck(13, "Level_0002");
}

TEST_F(LevelContentTest, EveryLevelOfThePackagedConfigurationSpawns) {
    UsePackagedConfiguration();
    // Levels also spawn without a configuration, so an empty list could let the loop pass without
    // testing the document at all.
    ASSERT_FALSE(Tribbon::remoteConfig.randomizedLevelsJson.randomizedLevels.empty());
    for (int index = 0; index <= 50; ++index) SpawnAndCheck(index);
}

TEST_F(LevelContentTest, TheSameIndexGivesTheSameLevel) {
    UsePackagedConfiguration();
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        SpawnAndCheck(23);
        // Names are copied out as strings because the next SpawnAndCheck destroys these patterns.
        runs.push_back(PatternNames(levels->currentLevelPatterns));
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_GE(runs[0].size(), 7u);
}

// The packaged levels and the hand-made levels of the configuration document are written from one table; a
// hand edit of either shows here as a level whose patterns differ by source.
TEST_F(LevelContentTest, ManualLevelsOfTheConfigurationAreThePackagedLevels) {
    UsePackagedConfiguration();
    const RemoteGameConfig& config = Tribbon::remoteConfig;
    const auto& progression = config.manualLevelsProgressionJson.manualLevelProgression;
    // Needed only for its level counts and key lookup; no level is spawned in this test.
    const LevelManager& catalogue = *engine::GameObject::Create("Levels")->AddComponent<LevelManager>();
    ASSERT_EQ(static_cast<int>(progression.size()), catalogue.tutorialLevelCount + catalogue.normalLevelCount);
    for (const auto& entry : progression) {
        SCOPED_TRACE("level index " + std::to_string(entry.n));
        // An entry carries two numbers: n is the level index that gives the packaged key, while i
        // picks the manual level in the document.
        const std::string key = catalogue.PackagedLevelKey(entry.n);
        auto* packaged = Load<LevelData>(key);
        ASSERT_NE(packaged, nullptr) << key;
        std::vector<std::string> packagedNames;
        for (const auto& pattern : packaged->manualPatterns)
            packagedNames.push_back(pattern ? pattern->GetName() : "(none)");
        const auto manual =
            std::find_if(config.manualLevelsJson.manualLevels.begin(), config.manualLevelsJson.manualLevels.end(),
                         [&](const auto& m) { return m.i == entry.i; });
        ASSERT_NE(manual, config.manualLevelsJson.manualLevels.end()) << entry.i;
        std::vector<std::string> configNames;
        std::stringstream parts(manual->p);
        // Splits the way getline does: "A;B;" gives A and B with no empty name at the end, while
        // "A;;B" gives an empty name in the middle and fails the comparison.
        for (std::string name; std::getline(parts, name, ';');) configNames.push_back(name);
        EXPECT_EQ(configNames, packagedNames) << key << " and manual level " << entry.i;
    }
}

TEST_F(LevelContentTest, EveryPatternTypeHasTwoPatternsWithAnIntent) {
    std::map<PatternType, int> perType;
    for (const std::string& key : engine::AssetStore::Shared().Keys()) {
        const auto location = AssetManager::AssetKeyToLocation(key);
        // rfind with position 0 is a starts-with test: "patterns/a" passes, "old/patterns/a" does
        // not.
        if (!location || location->type != "data" || location->file.rfind("patterns/", 0) != 0) continue;
        auto* data = Load<PatternData>(key);
        ASSERT_NE(data, nullptr) << key;
        ASSERT_TRUE(data->patternPrefab) << key;
        ++perType[data->patternType];
        const Pattern& pattern = *data->patternPrefab;
        EXPECT_FALSE(pattern.intent.empty()) << key;
        EXPECT_TRUE(pattern.spawnPoint) << key;
        EXPECT_FALSE(pattern.pathNodes.empty()) << key;
        std::string problem;
        EXPECT_TRUE(data->Validate(problem)) << key << ": " << problem;
    }
    // Indexing the map creates a missing type with count 0, so a type without patterns fails here
    // too. The bound covers five pattern types and has to grow with the enum.
    for (int t = 0; t <= 4; ++t) EXPECT_GE(perType[static_cast<PatternType>(t)], 2) << "pattern type " << t;
}

}  // namespace
