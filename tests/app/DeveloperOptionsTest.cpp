// The developer options of the command line, and the binary starting straight into a chosen pattern and level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/CommandLine.h"
#include "engine/core/Reflect.h"

namespace {

namespace fs = std::filesystem;

// Checks a full set of options, then the defaults, then a table of single cases through the same
// parser.
TEST(DeveloperOptions, ParseGoodAndBadValues) {
    std::string error;
    auto parsed =
        app::CommandLine::Parse({"skystilt", "--dev", "--level", "7", "--pattern", "Forward_Walls", "--environment",
                                 "Environment_Desert", "--skin", "PoleSkin_Gold", "--window-size", "960x540"},
                                error);
    // Stops the test here on failure, because the lines below dereference the optional.
    ASSERT_TRUE(parsed.has_value()) << error;
    EXPECT_TRUE(parsed->dev);
    EXPECT_EQ(parsed->startLevel, 7);
    EXPECT_EQ(parsed->debugPattern, "Forward_Walls");
    EXPECT_EQ(parsed->debugEnvironment, "Environment_Desert");
    EXPECT_EQ(parsed->debugSkin, "PoleSkin_Gold");
    EXPECT_EQ(parsed->windowWidth, 960);
    EXPECT_EQ(parsed->windowHeight, 540);

    auto plain = app::CommandLine::Parse({"skystilt"}, error);
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->dev);
    // Without options the level is -1 and the window width 0; neither can be confused with the
    // level 7 and width 960 parsed above.
    EXPECT_EQ(plain->startLevel, -1);
    EXPECT_EQ(plain->windowWidth, 0);

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // A null error marks arguments that must parse: --environment accepts "--dev" as its value
    // even though it looks like an option. An empty string counts as a missing value. 99999999999
    // does not fit in 32 bits and must be refused, and 10x10 is well formed but still refused.
    const Case cases[] = {
        {{"skystilt", "--level"}, "--level needs a value"},
        {{"skystilt", "--level", "-1"}, "--level needs a level index"},
        {{"skystilt", "--level", "two"}, "--level needs a level index"},
        {{"skystilt", "--level", "99999999999"}, "--level needs a level index"},
        {{"skystilt", "--pattern"}, "--pattern needs a value"},
        {{"skystilt", "--skin", ""}, "--skin needs a value"},
        {{"skystilt", "--environment", "--dev"}, nullptr},
        {{"skystilt", "--window-size", "960"}, "--window-size needs WIDTHxHEIGHT"},
        {{"skystilt", "--window-size", "960x"}, "--window-size needs WIDTHxHEIGHT"},
        {{"skystilt", "--window-size", "10x10"}, "--window-size needs WIDTHxHEIGHT"},
        {{"skystilt", "--window-size", "-960x540"}, "--window-size needs WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        // Cleared so that a message left by an earlier case cannot satisfy the check for this one.
        error.clear();
        auto result = app::CommandLine::Parse(c.args, error);
        if (c.error == nullptr) {
            EXPECT_TRUE(result.has_value()) << c.args[1] << ": " << error;
            continue;
        }
        EXPECT_FALSE(result.has_value()) << c.args[1];
        // Matches a substring, so the full message may say more than the table does.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Runs the real binary as a child process and judges it by its exit status, its output and the
// save file it leaves. The unknown skin is deliberate: it must produce a message without stopping
// the start.
TEST(DeveloperOptions, TheBinaryStartsIntoTheChosenPatternAndLevel) {
    // A fresh folder means that the SaveData.json read below can only come from this run. The
    // captured output lies in it too and is removed with it.
    const engine::test::ScratchDir scratch("skystilt-dev");
    const fs::path& dir = scratch.Path();
    const fs::path out = dir / "out.txt";
    // The single quotes keep paths with spaces as one argument. The redirection of standard error
    // comes after that of standard output, so both end up in out.txt.
    const std::string cmd = std::string("'") + SKYSTILT_BINARY + "' --headless --max-seconds 3 --data-dir '" +
                            dir.string() + "' --pattern Forward_Walls --level 5 --skin Nope > '" + out.string() +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    const std::string output = text.str();
    // std::system returns a wait status rather than an exit code, so the test first asks whether
    // the process exited normally and only then for its code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[Levels] Spawning debug pattern level"), std::string::npos) << output;
    EXPECT_NE(output.find("[Debug] Starting at level index 5"), std::string::npos) << output;
    EXPECT_NE(output.find("--skin: there is no skin named 'Nope'; the option is ignored"), std::string::npos) << output;
    std::ifstream saveFile(dir / "SaveData.json");
    // With exceptions turned off, a missing or malformed file gives a discarded value, which fails
    // the is_object check below and prints the output.
    const engine::Json save = engine::Json::parse(saveFile, nullptr, false);
    ASSERT_TRUE(save.is_object()) << output;
    // The default of -1 makes a missing key fail the comparison with 5.
    EXPECT_EQ(save.value("currentLevel", -1), 5);
}

}  // namespace
