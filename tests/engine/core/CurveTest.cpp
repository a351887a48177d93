/*
 * Checks curves of cubic Hermite pieces between keys written as {time, value, in tangent, out
 * tangent}. Expected values are worked out by hand, and boundary input such as NaN, no keys or two
 * keys at one time has a fixed result. The overload with a cursor is compared with the plain one,
 * which serves as its reference.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/Curve.h"

namespace engine {
namespace {

TEST(CurveEvaluate, HermiteBetweenKeysWithTangentsInValuePerTime) {
    struct Case {
        const char* name;
        std::vector<Curve::Key> keys;
        float t;
        float expected;
    };
    // With flat tangents the curve is 3s^2 - 2s^3, so s = 0.25 gives 0.1875 - 0.03125 = 0.15625.
    // Over the two-second span, t = 2.5 is s = 0.75.
    const std::vector<Case> cases = {
        {"flat tangents ease in and out", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.5f, 0.5f},
        {"flat tangents at a quarter", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.25f, 0.15625f},
        {"unit tangents are a line", {{0, 0, 1, 1}, {1, 1, 1, 1}}, 0.3f, 0.3f},
        {"a line over a two-second span", {{1, 0, 0.5f, 0.5f}, {3, 1, 0.5f, 0.5f}}, 2.5f, 0.75f},
        // s = 0.5 over dt = 2: 0.5*2 + 0.125*2*3 + 0.5*(-1) - 0.125*2*0.5
        {"uneven tangents", {{1, 2, 0, 3}, {3, -1, 0.5f, 0}}, 2.0f, 1.125f},
        {"at a key", {{0, 5, 0, 0}, {1, 7, 0, 0}, {2, 1, 0, 0}}, 1.0f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Curve(c.keys).Evaluate(c.t), c.expected, 1e-5f);
    }
}

TEST(CurveEvaluate, SlopeAtAKeyIsItsTangent) {
    // The span is 4 long, so a tangent must be scaled by it inside the formula; without that the
    // slope at the start would be 2 / 4 = 0.5.
    Curve curve({{0, 0, 0, 2}, {4, 1, -1, 0}});
    const float h = 1e-3f;
    EXPECT_NEAR((curve.Evaluate(h) - curve.Evaluate(0)) / h, 2.0f, 1e-2f);
    EXPECT_NEAR((curve.Evaluate(4) - curve.Evaluate(4 - h)) / h, -1.0f, 1e-2f);
}

TEST(CurveEvaluate, EndsAreHeldAndOddInputIsSafe) {
    // Steep tangents of 9 would show at once if the curve ran on past its ends instead of holding
    // 3 and -4.
    Curve curve({{1, 3, 9, 9}, {2, -4, 9, 9}});
    EXPECT_EQ(curve.Evaluate(-100), 3.0f);
    EXPECT_EQ(curve.Evaluate(1), 3.0f);
    EXPECT_EQ(curve.Evaluate(2), -4.0f);
    EXPECT_EQ(curve.Evaluate(1e9f), -4.0f);
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 3.0f);
    EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(Curve({{2, 6, 0, 0}}).Evaluate(0.0f), 6.0f);
    EXPECT_EQ(Curve({{2, 6, 0, 0}}).Evaluate(3.0f), 6.0f);
    // Two keys at the same time: a step, never a division by zero.
    Curve step({{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
    EXPECT_EQ(step.Evaluate(1.5f), 5.0f);
}

TEST(CurveEvaluate, KeysStaySortedByTime) {
    Curve curve({{2, 20, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(curve.Keys().front().time, 0.0f);
    EXPECT_EQ(curve.AddKey(1, 10), 1);
    EXPECT_EQ(curve.AddKey(5, 50), 3);
    // Moving the key at time 0 to time 3 puts it behind the keys at 1 and 2, so their indices
    // shift down.
    curve.MoveKey(0, {3, 30, 0, 0});
    std::vector<float> times;
    for (const auto& k : curve.Keys()) times.push_back(k.time);
    EXPECT_EQ(times, (std::vector<float>{1, 2, 3, 5}));
}

TEST(CurveEvaluate, ACursorGivesTheSameValuesInAnyOrder) {
    // Repeated times (a step), uneven spans and tangents.
    Curve curve(
        {{0, 0, 0, 1}, {0.5f, 2, -1, 3}, {1, 1, 0, 0}, {1, 4, 0, 0}, {3, -2, 2, 0.5f}, {3.2f, 0, 0, 0}, {7, 5, 1, 1}});
    std::vector<float> times;
    for (float t = -0.5f; t < 7.5f; t += 0.037f) times.push_back(t);  // a rising walk
    for (float t = 7.5f; t > -0.5f; t -= 0.61f) times.push_back(t);   // falling back
    times.insert(times.end(), {1.0f, 3.0f, 0.5f, 6.9f, 0.01f, 7.0f, std::numeric_limits<float>::quiet_NaN(), 2.0f});
    // One cursor goes through the whole list, so it is also carried across jumps backwards and
    // NaN.
    std::size_t cursor = 0;
    for (float t : times) {
        SCOPED_TRACE(t);
        const float expected = curve.Evaluate(t);
        const float got = curve.Evaluate(t, cursor);
        EXPECT_TRUE(got == expected) << got << " vs " << expected;
    }
    // Far past the seven keys; a stale cursor must not change the result.
    std::size_t wild = 1000;
    EXPECT_EQ(curve.Evaluate(2.0f, wild), curve.Evaluate(2.0f));
    std::size_t unused = 0;
    EXPECT_EQ(Curve().Evaluate(1.0f, unused), 0.0f);
}

}  // namespace
}  // namespace engine
