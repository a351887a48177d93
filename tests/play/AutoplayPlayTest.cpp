// The bot, recording and replay, run as a player would run them: the real binary on the real content.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "engine/core/Reflect.h"

namespace {

namespace fs = std::filesystem;

struct RunOutcome {
    int exitCode = -1;
    engine::Json report;
    std::string output;
};

RunOutcome RunGame(const engine::test::ScratchDir& folder, const std::string& arguments) {
    RunOutcome outcome;
    const fs::path reportFile = folder.Path() / "report.json";
    const fs::path outFile = folder.Path() / "out.txt";
    const std::string cmd = std::string("'") + SKYSTILT_BINARY + "' --headless " + arguments + " --report '" +
                            reportFile.string() + "' > '" + outFile.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(outFile);
    std::stringstream text;
    text << out.rdbuf();
    outcome.output = text.str();
    std::ifstream in(reportFile);
    if (in) outcome.report = engine::Json::parse(in, nullptr, false);
    return outcome;
}

std::string Table(const RunOutcome& o) {
    // The validation table is the last block the binary prints.
    const auto at = o.output.rfind("level  result");
    return at == std::string::npos ? o.output.substr(o.output.size() > 3000 ? o.output.size() - 3000 : 0)
                                   : o.output.substr(at);
}

TEST(AutoplayPlay, RecordedRunReplaysWithTheSameRunnerStateEverySecond) {
    // Onboarding prompts and the finisher slow the game, so bot presses land in frames that share their step
    // count with others; the human bot's late presses at this seed fall in the first prompt's slow motion.
    struct Case {
        const char* bot;
        double seconds;
    };
    for (const Case c : {Case{"--levels 1", 40.0}, Case{"--bot-profile human --seed 5 --levels 1", 40.0}}) {
        SCOPED_TRACE(c.bot);
        const engine::test::ScratchDir recordDir("skystilt-play"), replayDir("skystilt-play");
        const fs::path recording = recordDir.Path() / "run.json";
        const std::string limit = " --max-seconds " + std::to_string(c.seconds);
        RunOutcome recorded =
            RunGame(recordDir, std::string("--autoplay ") + c.bot + limit + " --data-dir '" +
                                   recordDir.Path().string() + "' --record '" + recording.string() + "'");
        ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
        ASSERT_TRUE(recorded.report.contains("stateHashes")) << recorded.report.dump();
        ASSERT_GE(recorded.report["stateHashes"].size(), 10u);

        RunOutcome replayed = RunGame(
            replayDir, limit + " --data-dir '" + replayDir.Path().string() + "' --input '" + recording.string() + "'");
        ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
        EXPECT_EQ(replayed.report.value("replayCheck", ""), "match");
        // The recording stops when the bot has finished its levels; the replay runs on past it.
        const engine::Json& want = recorded.report["stateHashes"];
        const engine::Json& got = replayed.report["stateHashes"];
        ASSERT_GE(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "second " << i + 1;
        EXPECT_EQ(replayed.report.value("state", ""), recorded.report.value("state", ""));
    }
}

TEST(AutoplayPlay, BotCompletesThePackagedLevelsAndTheConfiguredOnes) {
    const engine::test::ScratchDir folder("skystilt-play");
    RunOutcome o = RunGame(folder, "--validate-levels 0 30 --data-dir '" + folder.Path().string() + "'");
    EXPECT_EQ(o.exitCode, 0) << Table(o);
    ASSERT_TRUE(o.report.contains("levels")) << o.output;
    EXPECT_EQ(o.report["levels"].size(), 31u) << Table(o);
    for (const engine::Json& level : o.report["levels"])
        EXPECT_EQ(level.value("outcome", ""), "complete") << level.dump();
}

TEST(AutoplayPlay, AnImpossibleGapIsReportedAsAFailureAtItsPattern) {
    const engine::test::ScratchDir folder("skystilt-play");
    // A copy of the content with one pattern whose gap no glide can cross, and a catalogue level using it.
    const fs::path content = folder.Path() / "content";
    fs::copy(SKYSTILT_SOURCE_DIR "/content", content, fs::copy_options::recursive);
    // The short-gap pattern with everything past its first ground moved 60 units on: far beyond any
    // vault and glide.
    std::ifstream patternIn(content / "patterns/prefabs/Gap_Short.json");
    engine::Json pattern = engine::Json::parse(patternIn);
    pattern["name"] = "Test_ImpossibleGap";
    std::function<void(engine::Json&)> shift = [&](engine::Json& object) {
        if (object.contains("transform") && object["transform"].contains("position")) {
            engine::Json& position = object["transform"]["position"];
            if (position[2].get<float>() > 20.0f) position[2] = position[2].get<float>() + 60.0f;
        }
        if (object.contains("children"))
            for (engine::Json& child : object["children"]) shift(child);
    };
    for (engine::Json& child : pattern["children"]) shift(child);
    fs::create_directories(content / "test");
    std::ofstream(content / "test/Test_ImpossibleGap_Prefab.json") << pattern.dump();
    std::ofstream(content / "test/Test_ImpossibleGap.json")
        << R"({"type": "PatternData", "patternPrefab": {"asset": "Test_ImpossibleGap_Prefab", "component": "Pattern"},
              "patternType": 4})";
    std::ifstream catalogIn(content / "catalog.json");
    engine::Json catalog = engine::Json::parse(catalogIn);
    catalog["assets"]["Test_ImpossibleGap_Prefab"] = {{"type", "prefab"},
                                                      {"file", "test/Test_ImpossibleGap_Prefab.json"}};
    catalog["assets"]["Test_ImpossibleGap"] = {{"type", "data"}, {"file", "test/Test_ImpossibleGap.json"}};
    std::ofstream(content / "catalog.json") << catalog.dump(2);
    // The packaged configuration with its first manual level running through the impossible pattern.
    std::ifstream configIn(content / "config/GameConfig_299_0.1.0.json");
    engine::Json config = engine::Json::parse(configIn);
    engine::Json& manual = config["game_config"]["manualLevelsJson"];
    ASSERT_TRUE(manual.is_object() && manual.contains("manualLevels") && !manual["manualLevels"].empty())
        << manual.dump();
    manual["manualLevels"][0]["p"] = "Forward_Runway;Test_ImpossibleGap;Forward_Finale";
    const fs::path configFile = folder.Path() / "impossible.json";
    std::ofstream(configFile) << config.dump();

    RunOutcome o = RunGame(folder, "--validate-levels 0 0 --content '" + content.string() + "' --config '" +
                                       configFile.string() + "' --data-dir '" + folder.Path().string() + "'");
    EXPECT_EQ(o.exitCode, 1) << Table(o);
    ASSERT_TRUE(o.report.contains("levels")) << o.output;
    ASSERT_EQ(o.report["levels"].size(), 1u);
    const engine::Json& level = o.report["levels"][0];
    EXPECT_EQ(level.value("outcome", ""), "fail");
    EXPECT_NE(level.value("pattern", "").find("Test_ImpossibleGap"), std::string::npos) << level.dump();
    EXPECT_EQ(level.value("cause", ""), "fall");
}

}  // namespace

namespace {

/// The save of a data folder with its level set back to `level`, every other member kept.
void SetSavedLevel(const engine::test::ScratchDir& folder, int level) {
    const fs::path file = folder.Path() / "SaveData.json";
    engine::Json save = engine::Json::object();
    if (std::ifstream in(file); in) save = engine::Json::parse(in, nullptr, false);
    if (!save.is_object()) save = engine::Json::object();
    save["saveVersion"] = "1.0.1";
    save["currentLevel"] = level;
    std::ofstream(file) << save.dump();
}

}  // namespace

TEST(AutoplayPlay, OnboardingPromptsShowOnceAndAreRemembered) {
    const engine::test::ScratchDir folder("skystilt-play");
    ASSERT_FALSE(folder.Path().empty());
    const std::string run = "--autoplay --levels 2 --data-dir '" + folder.Path().string() + "'";
    SetSavedLevel(folder, 0);
    RunOutcome first = RunGame(folder, run);
    ASSERT_EQ(first.exitCode, 0) << first.output.substr(0, 3000);
    for (const char* line : {"Prompt: Tap to vault", "Prompt: Hold to glide"})
        EXPECT_NE(first.output.find(line), std::string::npos) << line;
    // The runs still complete: a prompt slows the game, it does not stop it.
    ASSERT_EQ(first.report["levels"].size(), 2u);
    for (const auto& level : first.report["levels"]) EXPECT_EQ(level.value("outcome", ""), "complete") << level.dump();

    // The moves are saved; the same levels again show no prompt.
    SetSavedLevel(folder, 0);
    RunOutcome second = RunGame(folder, run);
    ASSERT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.output.find("[Onboarding] Prompt"), std::string::npos) << second.output.substr(0, 3000);
}
