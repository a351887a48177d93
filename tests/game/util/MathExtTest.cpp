/*
 * Checks three independent maths helpers against values worked out by hand: limiting a rotation
 * per axis, projecting a point onto an endless line, and shortening large numbers with a suffix.
 * The number cases sit in one table that varies precision, spacing, size tag, letter case and
 * rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/util/MathExt.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float DEG = 3.14159265358979f / 180.0f;

// Compares component by component, so a quaternion and its negative count as different although
// they describe the same rotation.
void ExpectQuaternion(const Quaternion& actual, const Quaternion& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

TEST(MathExtTest, ClampRotationLimitsEachAxisWithoutNormalising) {
    struct Case {
        Quaternion q;
        Vector3 bounds;
        Quaternion expected;
    };
    // The result is scaled so that w is 1, which makes each other component the tangent of half
    // the angle. For 45 degrees about x that is tan 22.5 = 0.414, cut to tan 15 = 0.268 by the
    // bound of 30. Negative turns keep their sign, and bounds of zero leave no rotation.
    const std::vector<Case> cases = {
        {Quaternion::AngleAxis(45, Vector3::Right()), {30, 0, 0}, {std::tan(15 * DEG), 0, 0, 1}},
        {Quaternion::AngleAxis(-45, Vector3::Forward()), {0, 0, 30}, {0, 0, -std::tan(15 * DEG), 1}},
        {Quaternion::AngleAxis(20, Vector3::Up()), {0, 30, 0}, {0, std::tan(10 * DEG), 0, 1}},
        {Quaternion::Euler(40, 70, -25), {0, 0, 0}, {0, 0, 0, 1}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectQuaternion(MathExt::ClampRotation(cases[i].q, cases[i].bounds), cases[i].expected);
    }
    // Normalised, the clamped 45° turn about x is a 30° turn.
    Quaternion clamped = MathExt::ClampRotation(Quaternion::AngleAxis(45, Vector3::Right()), {30, 0, 0});
    // Normalising multiplies (tan 15, 0, 0, 1) by cos 15, which gives (sin 15, 0, 0, cos 15), the
    // 30 degree turn.
    ExpectQuaternion(clamped.Normalized(), Quaternion::AngleAxis(30, Vector3::Right()));
    // A turn inside the bounds only loses its normalisation.
    Quaternion inside = Quaternion::AngleAxis(20, Vector3::Up());
    ExpectQuaternion(MathExt::ClampRotation(inside, {0, 30, 0}).Normalized(), inside);
}

TEST(MathExtTest, NearestInfiniteLinePointIsTheProjectionReducedToXY) {
    // The arguments are a point on the line, a direction and the point to project. The direction
    // need not have unit length: 2 and 4 are used here. In the third case below the factor is (2 +
    // 0) / 2 = 1, so the result is (1, 1).
    EXPECT_EQ(MathExt::NearestInfiniteLinePoint({0, 0, 0}, {2, 0, 0}, {5, 3, 7}), engine::Vector2(5, 0));
    EXPECT_EQ(MathExt::NearestInfiniteLinePoint({1, 1, 0}, {0, 4, 0}, {4, 9, 2}), engine::Vector2(1, 9));
    engine::Vector2 p = MathExt::NearestInfiniteLinePoint({0, 0, 0}, {1, 1, 0}, {2, 0, 5});  // behind is fine too
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
}

TEST(MathExtTest, NumberWithSuffix) {
    using R = MathExt::RoundingType;
    struct Case {
        double num;
        int precision;
        bool space;
        int size;
        bool small;
        R rounding;
        const char* expected;
    };
    // Below 1000 there are no decimals and no suffix, so 50.5 becomes 51, and negative numbers
    // show as 0. From 100 of a unit upward the decimals go: 123456 is 123K. That choice is made
    // before rounding, so 99999, which is 99.999 thousand, still gets its decimal and reads
    // 100.0K. Rounding up or down applies to the last digit shown: 1501 up gives 1.6K.
    const std::vector<Case> cases = {
        // The currency counter's form.
        {0, 1, false, -1, false, R::Default, "0"},
        {999, 1, false, -1, false, R::Default, "999"},
        {1000, 1, false, -1, false, R::Default, "1.0K"},
        {1500, 1, false, -1, false, R::Default, "1.5K"},
        {12345, 1, false, -1, false, R::Default, "12.3K"},
        {99999, 1, false, -1, false, R::Default, "100.0K"},
        {123456, 1, false, -1, false, R::Default, "123K"},
        {2500000, 1, false, -1, false, R::Default, "2.5M"},
        {7.2e9, 1, false, -1, false, R::Default, "7.2B"},
        {100, 1, false, -1, false, R::Default, "100"},
        {50.5, 1, false, -1, false, R::Default, "51"},
        {-5, 1, false, -1, false, R::Default, "0"},
        // Bigger groups.
        {3e12, 1, false, -1, false, R::Default, "3.0T"},
        {2e33, 1, false, -1, false, R::Default, "2.0D"},
        {5e300, 1, false, -1, false, R::Default, "5.0C"},
        {5e303, 1, false, -1, false, R::Default, "5.0UC"},
        {5e303, 1, false, -1, true, R::Default, "5.0uc"},
        // Options.
        {1500, 1, true, -1, false, R::Default, "1.5 K"},
        {1500, 1, false, 20, false, R::Default, "1.5<size=20>K</size>"},
        {1500, 1, true, 20, true, R::Default, "1.5 <size=20>k</size>"},
        {1234, 2, false, -1, false, R::Default, "1.23K"},
        {1501, 1, false, -1, false, R::Up, "1.6K"},
        {1599, 1, false, -1, false, R::Down, "1.5K"},
        {1599, 1, false, -1, false, R::Default, "1.6K"},
        {10999, 1, false, -1, false, R::Up, "11.0K"},
        {15990, 1, false, -1, false, R::Down, "15.9K"},
        {123600, 1, false, -1, false, R::Down, "123K"},
        {123400, 1, false, -1, false, R::Up, "124K"},
        {99.5, 1, false, -1, false, R::Down, "99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(MathExt::GetNumberWithSuffix(c.num, c.precision, c.space, c.size, c.small, c.rounding), c.expected);
    }
    // The default arguments give the same form as the first rows of the table.
    EXPECT_EQ(MathExt::GetNumberWithSuffix(1000), "1.0K");
}

}  // namespace
