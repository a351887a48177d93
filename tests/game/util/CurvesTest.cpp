/*
 * Compares the shared curves with the polynomials they should follow, inside and outside the range
 * from 0 to 1, and checks the tangents that make a curve run in straight lines between its keys.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/util/Curves.h"

namespace {

using Kelvaro::Math::Curves;

TEST(CurvesTest, SharedCurvesFollowTheirFormulasAndHoldTheirEnds) {
    struct Case {
        const engine::Curve* curve;
        std::function<float(float)> formula;
    };
    const std::vector<Case> cases = {
        {&Curves::straight, [](float) { return 1.0f; }},
        {&Curves::linear, [](float t) { return t; }},
        {&Curves::smooth, [](float t) { return 3 * t * t - 2 * t * t * t; }},
        {&Curves::easeIn, [](float t) { return 2 * t * t - t * t * t; }},
        {&Curves::easeOut, [](float t) { return t + t * t - t * t * t; }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Steps of 0.125 are exact in binary, so the loop really reaches 1.0 and takes nine
        // samples.
        for (float t = 0.0f; t <= 1.0f; t += 0.125f)
            EXPECT_NEAR(cases[i].curve->Evaluate(t), cases[i].formula(t), 1e-5f);
        // Outside the keys the end values hold: time -1 reads as 0 and time 2 reads as 1.
        EXPECT_FLOAT_EQ(cases[i].curve->Evaluate(-1.0f), cases[i].formula(0.0f));
        EXPECT_FLOAT_EQ(cases[i].curve->Evaluate(2.0f), cases[i].formula(1.0f));
    }
    EXPECT_FLOAT_EQ(Curves::CreateEaseOutCurve(3.0f).Evaluate(1.0f), 3.0f);
    EXPECT_FLOAT_EQ(Curves::CreateStraightCurve(2.0f).Evaluate(0.3f), 2.0f);
    EXPECT_EQ(Curves::CreateSmoothCurve(1.0f), Curves::smooth);
}

TEST(CurvesTest, LinearTangentsMakeStraightSegments) {
    engine::Curve curve({{0, 0, 5, 5}, {1, 2, -3, 7}, {3, 2, 1, 1}, {4, -2, 0, 9}});
    Curves::MakeCurveTangentsLinear(curve);
    // A key is time, value, incoming and outgoing tangent. The slopes are 2 / 1 = 2, then 0 / 2 =
    // 0, then -4 / 1 = -4; the outer tangents become 0. At 3.25 this gives 2 - 0.25 * 4 = 1.
    const std::vector<engine::Curve::Key> expected = {{0, 0, 0, 2}, {1, 2, 2, 0}, {3, 2, 0, -4}, {4, -2, -4, 0}};
    EXPECT_EQ(curve.Keys(), expected);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(3.25f), 1.0f);

    engine::Curve single({{1, 5, 3, 3}});
    Curves::MakeCurveTangentsLinear(single);
    EXPECT_EQ(single.Keys()[0], (engine::Curve::Key{1, 5, 0, 0}));
    engine::Curve empty;
    Curves::MakeCurveTangentsLinear(empty);
    EXPECT_TRUE(empty.Empty());
}

}  // namespace
