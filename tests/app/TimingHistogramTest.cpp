/*
 * Feeds known values to the timing histogram and compares its quantiles with the exact ones.
 * Values are grouped into buckets, so a quantile is held to about 1 %, while count, minimum and
 * maximum must be exact. An empty histogram reads 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/TimingHistogram.h"

namespace app {
namespace {

TEST(TimingHistogram, QuantilesComeOutWithinABucketOfTheExactOnes) {
    struct Case {
        const char* what;
        std::vector<double> values;
        double median, p99;
    };
    std::vector<double> ramp, spiky;
    for (int i = 1; i <= 1000; ++i) ramp.push_back(i);
    for (int i = 0; i < 1000; ++i) spiky.push_back(i % 100 == 99 ? 50.0 : 16.7);  // one slow frame in 100
    // The expected numbers take the value at rank q x count, rounded down and counted from 0. For
    // the ramp 0.99 x 1000 = 990 picks 991, and for two values 0.5 x 2 = 1 picks the upper one.
    const Case cases[] = {
        {"one value", {0.25}, 0.25, 0.25},
        {"two values: the upper median", {3.0, 5.0}, 5.0, 5.0},
        {"a ramp", ramp, 501.0, 991.0},
        {"a slow frame in a hundred", spiky, 16.7, 50.0},
        {"values at or below the first bucket read as its bound", {0.0, 0.0, 1e-6, 2.0}, 1e-3, 2.0},
    };
    for (const Case& c : cases) {
        TimingHistogram h;
        for (double v : c.values) h.Add(v);
        EXPECT_EQ(h.Count(), static_cast<long long>(c.values.size())) << c.what;
        EXPECT_NEAR(h.Quantile(0.5), c.median, c.median * 0.01 + 1e-9) << c.what;
        EXPECT_NEAR(h.Quantile(0.99), c.p99, c.p99 * 0.01 + 1e-9) << c.what;
    }
}

TEST(TimingHistogram, KeepsExtremesExactlyAndSkipsValuesThatAreNoDuration) {
    TimingHistogram h;
    EXPECT_EQ(h.Quantile(0.5), 0.0);
    EXPECT_EQ(h.Max(), 0.0);
    h.Add(-1.0);
    h.Add(std::numeric_limits<double>::quiet_NaN());
    h.Add(std::numeric_limits<double>::infinity());
    EXPECT_EQ(h.Count(), 0);
    h.Add(1e12);  // far past the last bucket
    h.Add(7.0);
    EXPECT_EQ(h.Count(), 2);
    EXPECT_EQ(h.Min(), 7.0);
    EXPECT_EQ(h.Max(), 1e12);
    // The two ends of the quantile range must match the exact extremes, even for a value no bucket
    // can hold.
    EXPECT_EQ(h.Quantile(1.0), 1e12);
    EXPECT_EQ(h.Quantile(0.0), 7.0);
}

TEST(TimingHistogram, MemoryDoesNotGrowWithTheRun) {
    TimingHistogram h;
    const auto size = sizeof h;
    // Each of the 1000 values from 0.01 to 10.00 goes in 2000 times, so rank 1,000,000 falls on
    // 0.01 + 500 x 0.01 = 5.01.
    for (int i = 0; i < 2'000'000; ++i) h.Add(0.01 + (i % 1000) * 0.01);
    EXPECT_EQ(sizeof h, size);
    EXPECT_EQ(h.Count(), 2'000'000);
    EXPECT_NEAR(h.Quantile(0.5), 5.01, 0.06);
}

}  // namespace
}  // namespace app
