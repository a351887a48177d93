#pragma once
// Unit quaternion rotations. Conventions: Y up, Z forward, X right (left-handed, as the content
// is authored); Euler angles in degrees applied Z, then X, then Y.
#include "engine/core/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
    /// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
    static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);

    /// Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    Quaternion Normalized() const;

    constexpr Quaternion operator*(const Quaternion& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    Vector3 operator*(const Vector3& v) const;
    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine
