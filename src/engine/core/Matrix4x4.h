#pragma once
// Column-major 4x4 matrix (m[column * 4 + row]), as OpenGL expects.
#include "engine/core/Quaternion.h"
#include "engine/core/Vector4.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    static Matrix4x4 Translate(const Vector3& t) { return TRS(t, Quaternion::Identity(), Vector3::One()); }
    /// Perspective projection for OpenGL clip space; fov in degrees (vertical).
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    Vector3 MultiplyPoint(const Vector3& p) const;
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
    Matrix4x4 Inverse() const;
    Matrix4x4 Transposed() const;
};

}  // namespace engine
