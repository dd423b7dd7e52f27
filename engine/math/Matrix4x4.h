#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace wob {

// Column-major 4x4 matrix acting on column vectors (p' = M * p), laid out as OpenGL expects:
// element (row, col) lives at m[col * 4 + row].
struct Matrix4x4 {
    float m[16] = {};

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }

    Vector4 GetColumn(int col) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int col, const Vector4& v);
    void SetRow(int row, const Vector4& v);
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    Matrix4x4 operator*(const Matrix4x4& r) const;
    Vector4 operator*(const Vector4& v) const;
    // Exact element comparison; use for "did anything change" checks, not for computed results.
    bool operator==(const Matrix4x4& o) const;
    bool operator!=(const Matrix4x4& o) const { return !(*this == o); }

    // Full projective transform with the divide by w (skipped when w is 0).
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform: rotation, scale and translation, no projection.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Rotation and scale only, for directions.
    Vector3 MultiplyVector(const Vector3& v) const;

    float Determinant() const;
    // A singular matrix has no inverse and gives the zero matrix.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;

    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& s);
    // Scale first, then rotation, then translation: T * R * S.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

    // Projection for a camera looking down +z in its own space (x right, y up), into OpenGL clip
    // space: depth maps near -> -1 and far -> +1. Bad parameters log an error and give identity.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    // Camera-to-world: places an object at `eye` with its +z towards `target` (LookRotation).
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3::up);
    // World-to-camera for a camera at `position` turned by `rotation` (the inverse of its pose).
    static Matrix4x4 View(const Vector3& position, const Quaternion& rotation);
    static Matrix4x4 ViewLookAt(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3::up);
};

inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

}  // namespace wob
