/*
 * Pins down which way quaternions turn and in what order Euler angles combine, by comparing them
 * with known axis results and with rotation matrices written out by hand. RotX, RotY and RotZ are
 * the reference, so they must stay free of Quaternion calls. Further tests cover the way back to
 * Euler angles, agreement with Matrix4x4, and interpolation. Quaternions are compared by the angle
 * between them or by the vectors they rotate rather than by components, because q and -q are the
 * same rotation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"

namespace engine {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Plain rotation matrices about one axis each, written out independently of the quaternion code
// (Y up, Z forward, X right, left-handed: positive angles turn clockwise looking down the axis).
Vector3 RotX(float deg, Vector3 v) {
    // At 90 degrees forward (0, 0, 1) becomes (0, -1, 0), so positive pitch looks down.
    float c = std::cos(deg * Mathf::DEG2RAD), s = std::sin(deg * Mathf::DEG2RAD);
    return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
Vector3 RotY(float deg, Vector3 v) {
    // The sine signs are swapped compared with RotX: at 90 degrees (0, 0, 1) goes to (1, 0, 0),
    // forward to right.
    float c = std::cos(deg * Mathf::DEG2RAD), s = std::sin(deg * Mathf::DEG2RAD);
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
Vector3 RotZ(float deg, Vector3 v) {
    float c = std::cos(deg * Mathf::DEG2RAD), s = std::sin(deg * Mathf::DEG2RAD);
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

TEST(QuaternionConventions, SingleAxisTurnsMatchTheContentAxes) {
    struct Case {
        const char* name;
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    };
    const std::vector<Case> cases = {
        {"yaw right turns forward to right", {0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {"yaw right turns right to back", {0, 90, 0}, Vector3::Right(), Vector3::Back()},
        {"pitch down turns forward to down", {90, 0, 0}, Vector3::Forward(), Vector3::Down()},
        {"pitch turns up to forward", {90, 0, 0}, Vector3::Up(), Vector3::Forward()},
        {"roll turns right to up", {0, 0, 90}, Vector3::Right(), Vector3::Up()},
        {"half turn", {0, 180, 0}, Vector3::Forward(), Vector3::Back()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
    }
}

TEST(QuaternionConventions, EulerAppliesZThenXThenY) {
    // No angle here is zero, so all three turns take part and a wrong order cannot hide.
    const std::vector<Vector3> angles = {{30, 40, 50}, {-75, 10, 200}, {15, -130, -45}, {89, 1, 2}};
    const std::vector<Vector3> vectors = {{1, 0, 0}, {0, 1, 0}, {0.3f, -2, 5}};
    for (const Vector3& e : angles)
        for (const Vector3& v : vectors) {
            ExpectNear(Quaternion::Euler(e) * v, RotY(e.y, RotX(e.x, RotZ(e.z, v))));
            ExpectNear(Quaternion::AngleAxis(e.y, Vector3::Up()) * v, RotY(e.y, v));
        }
}

TEST(QuaternionConventions, EulerAnglesInvertsEulerAwayFromAndAtThePoles) {
    const std::vector<Vector3> angles = {{0, 0, 0},     {10, 20, 30}, {350, 10, 355}, {45, 180, 270},
                                         {300, 359, 1}, {89, 45, 10}, {90, 30, 0},    {270, 120, 0}};
    for (const Vector3& e : angles) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.EulerAngles();
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), q), 0.05f);
        // Near pitch 90 or 270, yaw and roll turn about the same axis, so many angle sets give one
        // rotation and only the rotation is compared. Pitch 89 is exactly 1 degree off and
        // therefore skips this part too.
        if (std::fabs(Mathf::DeltaAngle(e.x, 90)) > 1 && std::fabs(Mathf::DeltaAngle(e.x, 270)) > 1) {
            // Measuring with DeltaAngle makes 359.999 and 0 count as neighbours.
            EXPECT_NEAR(Mathf::DeltaAngle(back.x, e.x), 0, 1e-2f);
            EXPECT_NEAR(Mathf::DeltaAngle(back.y, e.y), 0, 1e-2f);
            EXPECT_NEAR(Mathf::DeltaAngle(back.z, e.z), 0, 1e-2f);
        }
    }
}

TEST(QuaternionConventions, LookRotationAndMatrixAgree) {
    ExpectNear(Quaternion::LookRotation(Vector3::Right()) * Vector3::Forward(), Vector3::Right());
    EXPECT_LT(Quaternion::Angle(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0)), 0.01f);
    // Looking straight down leaves the heading open; the expected answer is pitch 90 with no yaw.
    EXPECT_LT(Quaternion::Angle(Quaternion::LookRotation(Vector3::Down()), Quaternion::Euler(90, 0, 0)), 0.01f);

    Quaternion q = Quaternion::Euler(20, -60, 110);
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, q, {2, 3, 4});
    const Vector3 v{0.5f, -1, 2};
    // Scale acts before rotation. A direction ignores the translation {1, 2, 3}, while a point
    // adds it last.
    ExpectNear(m.MultiplyVector(v), q * Vector3::Scale(v, {2, 3, 4}));
    ExpectNear(m.MultiplyPoint3x4(v), q * Vector3::Scale(v, {2, 3, 4}) + Vector3{1, 2, 3});
    ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint(v)), v);
}

TEST(QuaternionConventions, SlerpIsShortestAndClamped) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 350, 0);
    // The same rotation as b with all signs flipped; blending towards it unadjusted would take the
    // long way round.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, b, 0.5f), Quaternion::Identity()), 0.01f);
    EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Identity()), 0.01f);
    // A factor of 2 is clamped to 1 and ends at b.
    EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, b, 2.0f), b), 0.01f);
    EXPECT_NEAR(Quaternion::Angle(a, b), 20.0f, 1e-2f);
    // Five degrees from yaw 10 along the short way to 350 gives yaw 5.
    EXPECT_LT(Quaternion::Angle(Quaternion::RotateTowards(a, b, 5), Quaternion::Euler(0, 5, 0)), 0.01f);
}

}  // namespace
}  // namespace engine
