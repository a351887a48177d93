// The real binary given bad input or impossible outputs: each fails at once with a clear line and a non-zero
// status, or runs on with a fallback, but never reports success for work it did not do and never hangs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "skystilt-cli-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

struct Outcome {
    int exitCode = -1;
    std::string output;
};

/// Runs the binary headless with `arguments` (a `timeout` catches a hang).
Outcome RunGame(const Scratch& scratch, const std::string& arguments) {
    const fs::path out = scratch.path / "out.txt";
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

void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(CommandLineFailuresPlay, ImpossibleOutputsAndBadOptionsFailEarly) {
    Scratch s;
    const std::string data = " --data-dir '" + (s.path / "data").string() + "'";
    struct Case {
        std::string arguments;
        std::string logged;
    };
    const Case cases[] = {
        {"--record '" + (s.path / "missing/run.json").string() + "'" + data, "--record"},
        {"--report '" + (s.path / "missing/report.json").string() + "'" + data, "does not exist"},
        {"--report /proc/report.json" + data, "cannot create a file in /proc"},
        {"--screenshot 1 /proc/version" + data, "--screenshot /proc/version cannot be written"},
        {"--data-dir ''", "--data-dir needs a non-empty value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome o = RunGame(s, c.arguments + " --max-seconds 30");
        EXPECT_NE(o.exitCode, 0) << o.output;
        EXPECT_NE(o.exitCode, 124) << "hung: " << o.output;
        EXPECT_NE(o.output.find(c.logged), std::string::npos) << o.output;
        // Failing early: no game was started.
        EXPECT_EQ(o.output.find("stopped after"), std::string::npos) << o.output;
    }
}

TEST(CommandLineFailuresPlay, BadInputFilesAreRefusedWithAReason) {
    Scratch s;
    const std::string data = " --data-dir '" + (s.path / "data").string() + "'";
    Write(s.path / "clock.json", R"({"clock": 5, "events": []})");
    Write(s.path / "config.json", R"({"game_config": {"rateUsAfterLevel": "nine"}})");
    Write(s.path / "broken-config.json", "{ not json");
    struct Case {
        std::string arguments;
        std::string logged;
    };
    const Case cases[] = {
        {"--input '" + (s.path / "clock.json").string() + "'", "\"clock\" must be"},
        {"--input '" + s.path.string() + "'", "is not a regular file"},
        {"--validate-levels 0 0 --config '" + (s.path / "config.json").string() + "'",
         "is not a configuration document"},
        {"--validate-levels 0 0 --config '" + (s.path / "broken-config.json").string() + "'",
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
        s.path / "mixed.json",
        R"({"events": [{"frame": 1, "type": []}, {"frame": 2, "type": "text", "text": {}}, {"frame": 3, "type": "down"}]})");
    const Outcome o = RunGame(s, "--input '" + (s.path / "mixed.json").string() + "'" + data + " --max-seconds 2");
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_NE(o.output.find("1 events, 2 skipped"), std::string::npos) << o.output;
}

TEST(CommandLineFailuresPlay, ASaveThatIsAFifoDoesNotBlockStartUp) {
    Scratch s;
    const fs::path data = s.path / "data";
    fs::create_directories(data);
    ASSERT_EQ(::mkfifo((data / "SaveData.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((data / "Settings.json").c_str(), 0600), 0);
    const Outcome o = RunGame(s, "--data-dir '" + data.string() + "' --max-seconds 3");
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_NE(o.output.find("is not a regular file"), std::string::npos) << o.output;
    EXPECT_TRUE(fs::is_regular_file(data / "SaveData.json"));
    EXPECT_TRUE(fs::is_fifo(data / "SaveData.json.bak"));
}

}  // namespace
