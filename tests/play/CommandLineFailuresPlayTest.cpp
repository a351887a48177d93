// The real binary given bad input or impossible outputs: each fails at once with a clear line and a non-zero
// status, or runs on with a fallback, but never reports success for work it did not do and never hangs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Drives the built program as a separate process and judges it by exit status, printed text and
// the files it leaves behind. Each test fills a scratch directory, passes options to RunGame and
// gets back an Outcome holding the status and the merged stdout and stderr. The table-driven cases
// pair an argument string with a fragment the output must contain. Input files and FIFOs have to
// exist before RunGame is called, because it returns only after the process has ended.
struct Outcome {
    int exitCode = -1;
    std::string output;
};

/// Runs the binary headless with `arguments` (a `timeout` catches a hang).
Outcome RunGame(const engine::test::ScratchDir& scratch, const std::string& arguments) {
    const fs::path out = scratch.Path() / "out.txt";
    // The binary and output paths are quoted here, but arguments goes to the shell as it is, so
    // callers must quote their own paths. The redirection truncates out.txt, so a later run in the
    // same scratch directory does not see earlier text.
    const std::string cmd =
        std::string("timeout 120 '") + SKYSTILT_BINARY + "' --headless " + arguments + " > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    Outcome o;
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    o.output = text.str();
    return o;
}

// The temporary stream is closed at the end of the statement, so the text is flushed before the
// binary is started.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(CommandLineFailuresPlay, ImpossibleOutputsAndBadOptionsFailEarly) {
    const engine::test::ScratchDir s("skystilt-cli");
    const std::string data = " --data-dir '" + (s.Path() / "data").string() + "'";
    struct Case {
        std::string arguments;
        std::string logged;
    };
    const Case cases[] = {
        {"--record '" + (s.Path() / "missing/run.json").string() + "'" + data, "--record"},
        {"--report '" + (s.Path() / "missing/report.json").string() + "'" + data, "does not exist"},
        {"--report /proc/report.json" + data, "cannot create a file in /proc"},
        {"--screenshot 1 /proc/version" + data, "--screenshot /proc/version cannot be written"},
        {"--data-dir ''", "--data-dir needs a non-empty value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome o = RunGame(s, c.arguments + " --max-seconds 30");
        EXPECT_NE(o.exitCode, 0) << o.output;
        // timeout exits with 124 when its limit runs out, which the non-zero check above would
        // accept, so a hang needs its own check.
        EXPECT_NE(o.exitCode, 124) << "hung: " << o.output;
        EXPECT_NE(o.output.find(c.logged), std::string::npos) << o.output;
        // Failing early: no game was started.
        EXPECT_EQ(o.output.find("stopped after"), std::string::npos) << o.output;
    }
}

TEST(CommandLineFailuresPlay, BadInputFilesAreRefusedWithAReason) {
    const engine::test::ScratchDir s("skystilt-cli");
    const std::string data = " --data-dir '" + (s.Path() / "data").string() + "'";
    Write(s.Path() / "clock.json", R"({"clock": 5, "events": []})");
    // This text parses as JSON but gives a word for rateUsAfterLevel, while the next does not
    // parse at all; both must end in the same refusal.
    Write(s.Path() / "config.json", R"({"game_config": {"rateUsAfterLevel": "nine"}})");
    Write(s.Path() / "broken-config.json", "{ not json");
    struct Case {
        std::string arguments;
        std::string logged;
    };
    const Case cases[] = {
        {"--input '" + (s.Path() / "clock.json").string() + "'", "\"clock\" must be"},
        {"--input '" + s.Path().string() + "'", "is not a regular file"},
        {"--validate-levels 0 0 --config '" + (s.Path() / "config.json").string() + "'",
         "is not a configuration document"},
        {"--validate-levels 0 0 --config '" + (s.Path() / "broken-config.json").string() + "'",
         "is not a configuration document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome o = RunGame(s, c.arguments + data + " --max-seconds 30");
        EXPECT_NE(o.exitCode, 0) << o.output;
        EXPECT_NE(o.output.find(c.logged), std::string::npos) << o.output;
        EXPECT_EQ(o.output.find("completed"), std::string::npos) << o.output;
    }
    // A script with a few bad events plays the good ones.
    Write(
        s.Path() / "mixed.json",
        R"({"events": [{"frame": 1, "type": []}, {"frame": 2, "type": "text", "text": {}}, {"frame": 3, "type": "down"}]})");
    // Of the three events, the one with an array as type and the one with an object as text are
    // dropped, which leaves the down event: 1 kept, 2 skipped, and still exit status 0.
    const Outcome o = RunGame(s, "--input '" + (s.Path() / "mixed.json").string() + "'" + data + " --max-seconds 2");
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_NE(o.output.find("1 events, 2 skipped"), std::string::npos) << o.output;
}

TEST(CommandLineFailuresPlay, ASaveThatIsAFifoDoesNotBlockStartUp) {
    const engine::test::ScratchDir s("skystilt-cli");
    const fs::path data = s.Path() / "data";
    fs::create_directories(data);
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here does, so a start-up that simply opened the save would sit until timeout ended it with
    // 124.
    ASSERT_EQ(::mkfifo((data / "SaveData.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((data / "Settings.json").c_str(), 0600), 0);
    const Outcome o = RunGame(s, "--data-dir '" + data.string() + "' --max-seconds 3");
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_NE(o.output.find("is not a regular file"), std::string::npos) << o.output;
    EXPECT_TRUE(fs::is_regular_file(data / "SaveData.json"));
    // A FIFO under the .bak name shows that the odd entry was moved aside, not deleted, which
    // freed the name for a regular save.
    EXPECT_TRUE(fs::is_fifo(data / "SaveData.json.bak"));
}

}  // namespace
