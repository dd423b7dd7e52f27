#include "engine/math/Quaternion.h"

#include <cassert>

#include "engine/log/Log.h"

namespace wob {

namespace {

// Rotations closer than this (as 1 - |dot|) count as the same.
constexpr float kSameRotation = 1e-6f;

Quaternion FromBasis(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis) {
    // Columns of the rotation matrix are the three axes; m[row][col].
    const float m00 = xAxis.x, m01 = yAxis.x, m02 = zAxis.x;
    const float m10 = xAxis.y, m11 = yAxis.y, m12 = zAxis.y;
    const float m20 = xAxis.z, m21 = yAxis.z, m22 = zAxis.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Pick the largest diagonal term to divide by, which keeps the result accurate for any turn.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative angle plus 360 can round up to exactly 360.
    if (d >= 360.0f) d = 0.0f;
    return d;
}

}  // namespace

float& Quaternion::operator[](int i) {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
}
float Quaternion::operator[](int i) const {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
    const Vector3 u(x, y, z);
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

bool Quaternion::operator==(const Quaternion& o) const {
    return std::fabs(Dot(*this, o)) > 1.0f - kSameRotation;
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    const float hx = xDeg * Mathf::Deg2Rad * 0.5f;
    const float hy = yDeg * Mathf::Deg2Rad * 0.5f;
    const float hz = zDeg * Mathf::Deg2Rad * 0.5f;
    const Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    const Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    const Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    const Quaternion q = Normalize(*this);
    // Entries of the rotation matrix R = Ry * Rx * Rz that the three angles can be read from:
    // m12 = -sin x, (m02, m22) = cos x (sin y, cos y), (m10, m11) = cos x (sin z, cos z).
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float cosX = std::sqrt(m10 * m10 + m11 * m11);
    // atan2 against cos x stays accurate close to the poles, where asin would not.
    const float ex = std::atan2(-m12, cosX);
    // z's own reading is exact above a vanishing cos x; at the pole itself it is pure noise and
    // z is reported as 0, the whole turn going into y.
    const float ez = cosX > 1e-6f ? std::atan2(m10, m11) : 0.0f;
    float ey;
    if (cosX > 5e-3f) {
        ey = std::atan2(m02, m22);
    } else {
        // Near the poles y and z turn about almost the same axis and y's reading drowns in
        // rounding; what stays well defined is y - z (looking down) or y + z (looking up).
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        const float combined = std::atan2(-m20, m00);
        ey = m12 < 0.0f ? combined + ez : combined - ez;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return identity;
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    const float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    axis = s > 1e-6f ? Vector3(q.x / s, q.y / s, q.z / s) : Vector3::right;
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 zAxis = forward.Normalized();
    if (zAxis.SqrMagnitude() == 0.0f) {
        Log::Error("Look rotation viewing vector is zero");
        return identity;
    }
    const Vector3 side = Vector3::Cross(up.Normalized(), zAxis);
    if (side.Magnitude() <= 1e-5f) return FromToRotation(Vector3::forward, zAxis);
    const Vector3 xAxis = side.Normalized();
    const Vector3 yAxis = Vector3::Cross(zAxis, xAxis);
    return FromBasis(xAxis, yAxis, zAxis);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 f = from.Normalized();
    const Vector3 t = to.Normalized();
    if (f.SqrMagnitude() == 0.0f || t.SqrMagnitude() == 0.0f) return identity;
    const float d = Vector3::Dot(f, t);
    if (d >= 1.0f - kSameRotation) return identity;
    if (d <= -1.0f + kSameRotation) {
        Vector3 axis = Vector3::ProjectOnPlane(Vector3::up, f).Normalized();
        if (axis.SqrMagnitude() == 0.0f) axis = Vector3::ProjectOnPlane(Vector3::right, f).Normalized();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // Half-way trick: (f x t, 1 + f.t) normalized is the rotation by the angle between them.
    const Vector3 c = Vector3::Cross(f, t);
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float sq = Dot(q, q);
    if (sq == 0.0f) return identity;
    return {-q.x / sq, -q.y / sq, -q.z / sq, q.w / sq};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float m = std::sqrt(Dot(q, q));
    if (m < 1e-12f) return identity;
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float d = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    if (d > 1.0f - kSameRotation) return 0.0f;
    return std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion end = b;
    float d = Dot(a, b);
    if (d < 0.0f) {
        end = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    if (d > 0.9995f) {
        // Nearly the same rotation: sin(theta) is too small to divide by, blend linearly.
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(Mathf::Min(d, 1.0f));
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Normalize({a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t;
    const float wb = t * sign;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace wob
