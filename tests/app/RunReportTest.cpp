/*
 * Checks what the run report writes under "timing": histograms and plain numbers are filled by
 * hand and the JSON is read back, so no game has to run. Both tests lean on one rule: a value that
 * was not measured has its key left out rather than written as zero. The step count is the
 * exception and reads 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/RunReport.h"

namespace app {
namespace {

TEST(RunReport, TimingHasMediansBesideP99sAndTheRealStepCount) {
    RunReport r;
    engine::Json empty = r.ToJson()["timing"];
    EXPECT_EQ(empty["fixedSteps"], 0);
    EXPECT_FALSE(empty.contains("frameCpuMsMedian")) << "nothing timed, nothing reported";

    // The last of the 100 frames is the slow one. Counted from 0, the P99 rank is 0.99 x 100 = 99,
    // which lands on it, while the median stays at 2.
    for (int i = 0; i < 100; ++i) r.frameCpuMs.Add(i == 99 ? 40.0 : 2.0);
    for (int i = 0; i < 250; ++i) r.fixedStepUs.Add(30.0);
    r.startupMs = 480.0;
    const engine::Json t = r.ToJson()["timing"];
    EXPECT_EQ(t["frames"], 100);
    EXPECT_EQ(t["fixedSteps"], 250);
    EXPECT_NEAR(t["frameCpuMsMedian"].get<double>(), 2.0, 0.02);
    EXPECT_NEAR(t["frameCpuMsP99"].get<double>(), 40.0, 0.4);
    EXPECT_NEAR(t["fixedStepUsP99"].get<double>(), 30.0, 0.3);
    EXPECT_FALSE(t.contains("frameIntervalMsMedian")) << "headless frames are not paced";
    EXPECT_EQ(t["startupMs"], 480.0);
}

TEST(RunReport, WindowedTimingBreaksStartUpAndFramesDown) {
    RunReport r;
    EXPECT_FALSE(r.ToJson()["timing"].contains("phases")) << "headless runs time no phases";
    EXPECT_FALSE(r.ToJson()["timing"].contains("firstFrameMs"));

    r.prepareMs = 150.0;
    r.firstFrameMs = 420.0;
    // Slots are matched to PHASE_NAMES by index, so the vector is sized to the name list before
    // one is picked by name.
    r.phaseMs.resize(RunReport::PHASE_NAMES.size());
    const auto render = std::find(RunReport::PHASE_NAMES.begin(), RunReport::PHASE_NAMES.end(), std::string("render"));
    ASSERT_NE(render, RunReport::PHASE_NAMES.end());
    TimingHistogram& h = r.phaseMs[static_cast<std::size_t>(render - RunReport::PHASE_NAMES.begin())];
    for (int i = 0; i < 100; ++i) h.Add(i == 99 ? 90.0 : 12.0);
    const engine::Json t = r.ToJson()["timing"];
    EXPECT_EQ(t["prepareMs"], 150.0);
    EXPECT_EQ(t["firstFrameMs"], 420.0);
    ASSERT_TRUE(t["phases"].contains("render"));
    EXPECT_NEAR(t["phases"]["render"]["medianMs"].get<double>(), 12.0, 0.12);
    EXPECT_NEAR(t["phases"]["render"]["p99Ms"].get<double>(), 90.0, 0.9);
    EXPECT_EQ(t["phases"]["render"]["maxMs"], 90.0);
    EXPECT_FALSE(t["phases"].contains("physics")) << "a phase with nothing timed is left out";
}

}  // namespace
}  // namespace app
