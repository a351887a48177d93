// The windowed game's --report, as a player's run writes it: start-up broken down and each frame's time by phase.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Reflect.h"

namespace {

namespace fs = std::filesystem;

// Runs the real binary once in a scratch folder and judges only the report it leaves behind, so
// the checks cover the command line and file writing as well as the timings.
TEST(WindowedReport, BreaksStartUpDownAndTimesEveryFrameByPhase) {
    std::string pattern = (fs::temp_directory_path() / "skystilt-report-XXXXXX").string();
    // mkdtemp replaces the six X's inside the string itself, so pattern must be mutable and folder
    // can only be taken from it after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path reportFile = folder / "report.json";
    const std::string cmd = std::string("'") + SKYSTILT_BINARY + "' --max-seconds 4 --data-dir '" +
                            (folder / "data").string() + "' --report '" + reportFile.string() + "' > '" +
                            (folder / "out.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(reportFile);
    // Parsing has exceptions turned off: a missing file gives a null value and malformed text a
    // discarded one, and both fail the is_object check below instead of throwing.
    const engine::Json report = in ? engine::Json::parse(in, nullptr, false) : engine::Json();
    std::error_code ec;
    // Clean-up comes before the assertions on the run because a failing ASSERT returns at once and
    // would leave the folder behind.
    fs::remove_all(folder, ec);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    ASSERT_TRUE(report.is_object()) << "no report written";
    const engine::Json& t = report["timing"];
    ASSERT_TRUE(t.contains("renderQuality")) << "the run had no window";

    ASSERT_TRUE(t.contains("prepareMs") && t.contains("firstFrameMs"));
    EXPECT_GT(t["prepareMs"].get<double>(), 0.0);
    EXPECT_GT(t["firstFrameMs"].get<double>(), t["prepareMs"].get<double>());
    if (t.contains("startupMs")) {
        EXPECT_GE(t["startupMs"].get<double>(), t["firstFrameMs"].get<double>());
    }

    // Every frame renders; the render phase's median can't exceed the whole frame's.
    ASSERT_TRUE(t.contains("phases") && t["phases"].contains("render")) << t.dump(2);
    const engine::Json& render = t["phases"]["render"];
    EXPECT_GT(render["medianMs"].get<double>(), 0.0);
    // The 2% allowance gives a little slack: a frame median of 10 ms accepts a render median up to
    // 10.2 ms.
    EXPECT_LE(render["medianMs"].get<double>(), t["frameMsMedian"].get<double>() * 1.02);
    EXPECT_LE(render["p99Ms"].get<double>(), render["maxMs"].get<double>() * 1.02);
}

}  // namespace
