/*
 * Holds the generator to fixed outputs for given seeds, to a state that can be saved and restored,
 * and to its range limits, including empty and reversed ranges. The checks that draw many values
 * use fixed seeds, so a run repeats exactly. A change to the algorithm, or to how many draws a
 * call consumes, can break the pinned values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"

namespace engine {
namespace {

// Pinned outputs: a level generated from a seed must be the same on every machine and build.
TEST(RandomGolden, SeedGivesTheSameSequenceEverywhere) {
    struct Case {
        int32_t seed;
        std::vector<uint32_t> uints;
    };
    const std::vector<Case> cases = {
        {0, {3737715805u, 2584255861u, 2876756834u, 3286328325u, 1553311962u, 1625202774u}},
        {1, {1695105466u, 1423115009u, 634581793u, 1068227753u, 716759206u, 4186505319u}},
        {-12345, {1631371207u, 3152821828u, 835311084u, 4179985288u, 1927596348u, 2865396693u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        Random r(c.seed);
        std::vector<uint32_t> got;
        for (std::size_t i = 0; i < c.uints.size(); ++i) got.push_back(r.NextUInt());
        EXPECT_EQ(got, c.uints);
    }
    Random r(42);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(r.Range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{41, 96, 0, 53, 65, 59, 68, 52}));
    EXPECT_FLOAT_EQ(Random(7).Value(), 0.419350535f);
}

TEST(RandomGolden, StateRoundTripsAndSeedsAreIndependent) {
    Random a(99);
    // One draw first, so the saved state is not simply that of a freshly seeded generator.
    a.NextUInt();
    Random::State saved = a.GetState();
    std::vector<uint32_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(a.NextUInt());
    a.SetState(saved);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.NextUInt(), first[i]);

    Random b(99), c(100);
    int same = 0;
    // Each match adds 1; a single chance match in 64 draws is tolerated.
    for (int i = 0; i < 64; ++i) same += b.NextUInt() == c.NextUInt();
    EXPECT_LT(same, 2);

    // Reseeding an existing generator must lead to the same sequence as constructing one with that
    // seed.
    Random::Shared().InitState(5);
    uint32_t shared = Random::Shared().NextUInt();
    EXPECT_EQ(shared, Random(5).NextUInt());
}

TEST(RandomRange, StaysInBoundsAndReachesBothEnds) {
    struct IntCase {
        int lo, hi;  // max exclusive
        // For an empty or reversed range both equal lo: {5, 2} yields 5.
        int expectMin, expectMax;
    };
    const std::vector<IntCase> intCases = {
        {0, 1, 0, 0}, {-5, 5, -5, 4}, {3, 3, 3, 3}, {5, 2, 5, 5}, {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
    };
    Random r(2024);
    for (const IntCase& c : intCases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        int seenMin = INT_MAX, seenMax = INT_MIN;
        for (int i = 0; i < 20000; ++i) {
            int v = r.Range(c.lo, c.hi);
            if (c.hi > c.lo) {
                ASSERT_GE(v, c.lo);
                ASSERT_LT(v, c.hi);
            } else {
                ASSERT_EQ(v, c.lo);
            }
            seenMin = std::min(seenMin, v);
            seenMax = std::max(seenMax, v);
        }
        // Widened to 64 bits because INT_MAX - INT_MIN overflows int. Only narrow ranges are
        // checked for reaching their ends, since 20000 draws cannot be expected to hit both ends
        // of the full int range.
        if (static_cast<int64_t>(c.hi) - c.lo <= 10) {
            EXPECT_EQ(seenMin, c.expectMin);
            EXPECT_EQ(seenMax, c.expectMax);
        }
    }
    struct FloatCase {
        float lo, hi;  // both inclusive
    };
    // The very narrow range and the lopsided one from -1e6 to 1e-6 check that float rounding does
    // not push a result past a limit.
    for (const FloatCase& c : {FloatCase{0, 1}, FloatCase{-0.1f, 0.3f}, FloatCase{2, 2}, FloatCase{-1e6f, 1e-6f},
                               FloatCase{0.7f, 0.70001f}}) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        for (int i = 0; i < 20000; ++i) {
            float v = r.Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
        }
    }
    float lowest = 1, highest = 0;
    // About 20 of 200000 evenly spread draws fall within 1e-4 of each end, so missing an end by
    // chance is very unlikely.
    for (int i = 0; i < 200000; ++i) {
        float v = r.Value();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, 1e-4f);
    EXPECT_GT(highest, 1 - 1e-4f);
    EXPECT_LE(highest, 1.0f);
}

}  // namespace
}  // namespace engine
