/*
 * Checks angle wrapping, damped movement and noise, including inputs where a simple formula
 * breaks: the 360 degree seam, an empty range and a zero time step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Mathf.h"

namespace engine {
namespace {

// Deltas lie above -180 and go up to 180, so a half turn counts as +180 either way, as 0 to -180
// shows.
TEST(MathfAngles, DeltaAndLerpAngleTakeTheShortWay) {
    struct Case {
        float from, to, delta;
    };
    for (const Case& c : {Case{10, 350, -20}, Case{350, 10, 20}, Case{0, 180, 180}, Case{0, -180, 180},
                          Case{720, 30, 30}, Case{-90, 90, 180}, Case{45, 45, 0}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_NEAR(Mathf::DeltaAngle(c.from, c.to), c.delta, 1e-4f);
    }
    // The short way from 350 to 10 is +20; half of it gives 360, which is not wrapped to 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::Repeat(-1, 360), 359.0f, 1e-4f);
    // An empty range would divide by zero, so the result must be exactly 0.
    EXPECT_NEAR(Mathf::InverseLerp(2, 2, 5), 0.0f, 0.0f);
}

TEST(MathfSmoothDamp, ConvergesWithoutOvershootAndStaysFiniteWhenPaused) {
    float velocity = 0.0f;
    float x = 0.0f;
    for (int i = 0; i < 600; ++i) {
        // velocity carries the motion from one call to the next.
        x = Mathf::SmoothDamp(x, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    // At the target with a paused clock (deltaTime 0): no NaN leaks into the velocity.
    velocity = 0.0f;
    float y = Mathf::SmoothDamp(5.0f, 5.0f, velocity, 0.3f, 0.0f);
    EXPECT_EQ(y, 5.0f);
    EXPECT_TRUE(std::isfinite(velocity));
    EXPECT_TRUE(std::isfinite(Mathf::SmoothDamp(y, 6.0f, velocity, 0.3f, 1.0f / 60.0f)));
}

TEST(MathfNoise, PerlinIsDeterministicAndInRange) {
    std::vector<float> first;
    for (int i = 0; i < 50; ++i) first.push_back(Mathf::PerlinNoise(i * 0.37f, i * -1.3f));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Mathf::PerlinNoise(i * 0.37f, i * -1.3f), first[i]);
        EXPECT_GE(first[i], 0.0f);
        EXPECT_LE(first[i], 1.0f);
    }
    EXPECT_NE(first[3], first[4]);
}

}  // namespace
}  // namespace engine
