#pragma once
#include "engine/math/Vector3.h"

namespace wob {

// A rotation. Angles at the interface are degrees; rotating (0, 0, 1) about +y by 90 degrees
// gives (1, 0, 0), i.e. positive turns are clockwise seen from the axis tip, as the left-handed
// world expects.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    float& operator[](int i);
    float operator[](int i) const;

    constexpr Quaternion operator*(const Quaternion& r) const {
        return {w * r.x + x * r.w + y * r.z - z * r.y,
                w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x,
                w * r.w - x * r.x - y * r.y - z * r.z};
    }
    Quaternion& operator*=(const Quaternion& r) { return *this = *this * r; }
    // Rotates a vector (assumes a unit quaternion).
    Vector3 operator*(const Vector3& v) const;

    // Same rotation: q and -q are equal, since both turn every vector the same way.
    bool operator==(const Quaternion& o) const;
    bool operator!=(const Quaternion& o) const { return !(*this == o); }

    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Degrees. The rotation turns about z first, then x, then y (q = qy * qx * qz).
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The inverse of Euler: each angle in [0, 360). At the poles (x = +-90) z is reported as 0.
    Vector3 EulerAngles() const;

    // The zero axis gives the identity.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    // z along `forward`, x along Cross(up, forward), y = Cross(z, x). A zero forward logs an error
    // and gives the identity; a forward parallel to `up` gives FromToRotation(+z, forward).
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    // The shortest rotation taking `from` onto `to`. Opposite vectors turn half way round about
    // an axis as close to world up as possible, so a "turn around" stays upright.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    static Quaternion Inverse(const Quaternion& q);
    // A zero quaternion normalizes to the identity.
    static Quaternion Normalize(const Quaternion& q);
    Quaternion Normalized() const { return Normalize(*this); }
    // Angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);

    // Shortest-path spherical interpolation; Slerp clamps t to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalized linear blend, cheaper than Slerp; Lerp clamps t to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns `from` towards `to` by at most `maxDegreesDelta`; a negative step turns away.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace wob
