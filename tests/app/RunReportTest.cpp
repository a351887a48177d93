#include <gtest/gtest.h>

#include "app/RunReport.h"

namespace app {
namespace {

TEST(RunReport, TimingHasMediansBesideP99sAndTheRealStepCount) {
    RunReport r;
    engine::Json empty = r.ToJson()["timing"];
    EXPECT_EQ(empty["fixedSteps"], 0);
    EXPECT_FALSE(empty.contains("frameCpuMsMedian")) << "nothing timed, nothing reported";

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

}  // namespace
}  // namespace app
