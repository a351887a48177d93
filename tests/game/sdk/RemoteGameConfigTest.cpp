#include <gtest/gtest.h>

#include "TestSupport.h"
#include "game/sdk/RemoteGameConfig.h"
#include "game/sdk/Tribbon.h"

namespace {

using engine::Log;

void ExpectDefaults(const RemoteGameConfig& c, bool exceptRateUs) {
    EXPECT_EQ(c.AAAremoteConfigVersion, "Not Loaded");
    if (!exceptRateUs) {
        EXPECT_EQ(c.rateUsAfterLevel, 1);
    }
    EXPECT_EQ(c.enableDebugMenu, 0);
    EXPECT_EQ(c.defaultPlayerSkin, 0);
    EXPECT_EQ(c.defaultPoleSkin, 0);
    EXPECT_EQ(c.deathOnObstacleCollision, 0);
    EXPECT_TRUE(c.manualLevelsJson.manualLevels.empty());
    EXPECT_TRUE(c.manualLevelsProgressionJson.manualLevelProgression.empty());
    EXPECT_EQ(c.polePieceCounterType, 1);
    EXPECT_TRUE(c.randomizedLevelsJson.randomizedLevels.empty());
    EXPECT_TRUE(c.randomizedLevelRythmsJson.randomizedLevelRythms.empty());
    EXPECT_EQ(c.randomizedLevelSequences, "");
    EXPECT_EQ(c.randomizedLevelUniquePatterns, 0);
    EXPECT_TRUE(c.finisherSequencesJson.finisherSequences.empty());
    EXPECT_EQ(c.enableFlyUp, 1);
    EXPECT_FLOAT_EQ(c.cutPieceStartTimeOffset, 0.3f);
    EXPECT_FLOAT_EQ(c.cutPiecePeriodicityTime, 0.2f);
    EXPECT_FLOAT_EQ(c.flyUpSpeed, 1.5f);
    EXPECT_FLOAT_EQ(c.flyUpAccelerationTime, 0.25f);
    EXPECT_FLOAT_EQ(c.flyUpDecelerationTime, 2.0f);
}

TEST(RemoteGameConfigTest, TunablesHoldTheirDefaultsBeforeAnyDocument) {
    ExpectDefaults(Tribbon::remoteConfig, false);
    ExpectDefaults(RemoteGameConfig(), false);
}

TEST(RemoteGameConfigTest, DocumentWithOneMemberLeavesTheRestAtDefaults) {
    RemoteGameConfig c;
    engine::RecordJson::Read(engine::Json::parse(R"({"rateUsAfterLevel": 4})"), c, "game_config");
    EXPECT_EQ(c.rateUsAfterLevel, 4);
    ExpectDefaults(c, true);
}

TEST(RemoteGameConfigTest, LevelRecordsAndTunablesAreRead) {
    const char* doc = R"({
        "AAAremoteConfigVersion": "v12", "deathOnObstacleCollision": 1, "flyUpSpeed": 2.25,
        "manualLevelsJson": {"manualLevels": [{"i": "a", "p": "P1;P2"}]},
        "manualLevelsProgressionJson": {"manualLevelProgression": [{"n": 4, "i": "a"}]},
        "randomizedLevelsJson": {"randomizedLevels": [{"u": 0, "s": "S1", "m": "M1;M2", "e": "E1"}]},
        "randomizedLevelRythmsJson": {"randomizedLevelRythms": [{"l": 0, "r": "5;6"}, {"l": 10, "r": "8"}]},
        "randomizedLevelSequences": "FRL;SS", "randomizedLevelUniquePatterns": 3,
        "finisherSequencesJson": {"finisherSequences": [{"l": 5, "f": "20;J0;E"}]},
        "somethingNew": [1, 2]
    })";
    RemoteGameConfig c;
    engine::RecordJson::Read(engine::Json::parse(doc), c, "game_config");
    EXPECT_EQ(c.AAAremoteConfigVersion, "v12");
    EXPECT_EQ(c.deathOnObstacleCollision, 1);
    EXPECT_FLOAT_EQ(c.flyUpSpeed, 2.25f);
    ASSERT_EQ(c.manualLevelsJson.manualLevels.size(), 1u);
    EXPECT_EQ(c.manualLevelsJson.manualLevels[0].p, "P1;P2");
    ASSERT_EQ(c.manualLevelsProgressionJson.manualLevelProgression.size(), 1u);
    EXPECT_EQ(c.manualLevelsProgressionJson.manualLevelProgression[0].n, 4);
    ASSERT_EQ(c.randomizedLevelsJson.randomizedLevels.size(), 1u);
    EXPECT_EQ(c.randomizedLevelsJson.randomizedLevels[0].m, "M1;M2");
    ASSERT_EQ(c.randomizedLevelRythmsJson.randomizedLevelRythms.size(), 2u);
    EXPECT_EQ(c.randomizedLevelRythmsJson.randomizedLevelRythms[1].l, 10);
    EXPECT_EQ(c.randomizedLevelRythmsJson.randomizedLevelRythms[1].r, "8");
    EXPECT_EQ(c.randomizedLevelSequences, "FRL;SS");
    EXPECT_EQ(c.randomizedLevelUniquePatterns, 3);
    ASSERT_EQ(c.finisherSequencesJson.finisherSequences.size(), 1u);
    EXPECT_EQ(c.finisherSequencesJson.finisherSequences[0].f, "20;J0;E");
}

TEST(RemoteGameConfigTest, WrongTypedMembersKeepDefaultsWithAWarning) {
    engine::test::CapturedLog log;
    RemoteGameConfig c;
    engine::RecordJson::Read(
        engine::Json::parse(R"({"polePieceCounterType": "two", "manualLevelsJson": null, "enableFlyUp": 0})"), c,
        "game_config");
    EXPECT_EQ(c.polePieceCounterType, 1);
    EXPECT_TRUE(c.manualLevelsJson.manualLevels.empty());
    EXPECT_EQ(c.enableFlyUp, 0);
    EXPECT_GE(log.Count(Log::Level::Warning), 2u);
}

TEST(RemoteGameConfigTest, WrittenInDeclarationOrder) {
    engine::Json doc = engine::RecordJson::Write(RemoteGameConfig());
    std::vector<std::string> names;
    for (auto& [key, value] : doc.items()) names.push_back(key);
    const std::vector<std::string> expected = {"AAAremoteConfigVersion",
                                               "rateUsAfterLevel",
                                               "enableDebugMenu",
                                               "defaultPlayerSkin",
                                               "defaultPoleSkin",
                                               "deathOnObstacleCollision",
                                               "manualLevelsJson",
                                               "manualLevelsProgressionJson",
                                               "polePieceCounterType",
                                               "randomizedLevelsJson",
                                               "randomizedLevelRythmsJson",
                                               "randomizedLevelSequences",
                                               "randomizedLevelUniquePatterns",
                                               "finisherSequencesJson",
                                               "enableFlyUp",
                                               "cutPieceStartTimeOffset",
                                               "cutPiecePeriodicityTime",
                                               "flyUpSpeed",
                                               "flyUpAccelerationTime",
                                               "flyUpDecelerationTime"};
    EXPECT_EQ(names, expected);
}

}  // namespace
