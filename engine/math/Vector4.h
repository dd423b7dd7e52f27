/*
 * Supplies four-component vectors whose w takes part in arithmetic, lengths and comparison like
 * the other components. A Vector3 enters with an explicit w and leaves through Xyz, which drops w
 * without dividing by it, so any perspective divide is up to the caller.
 */
#pragma once
#include <cassert>
#include <cmath>

#include "engine/math/Vector3.h"

namespace wob {

// Homogeneous coordinates for the renderer's matrix work.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w has no default, so the caller has to choose: in the usual matrix convention 1 lets a
    // translation move a point and 0 keeps a direction unaffected by it.
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static const Vector4 zero, one;

    float& operator[](int i) {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    float operator[](int i) const {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr Vector3 Xyz() const { return {x, y, z}; }

    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector4 Normalized() const {
        const float m = Magnitude();
        // (0, 3, 0, 4) has length 5 and becomes (0, 0.6, 0, 0.8), so xyz alone is not unit length
        // unless w is 0.
        return m > 1e-5f ? *this / m : Vector4();
    }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float d) const { return {x * d, y * d, z * d, w * d}; }
    constexpr Vector4 operator/(float d) const { return {x / d, y / d, z / d, w / d}; }

    // Compares components, not the points they stand for: (1, 1, 1, 1) and (2, 2, 2, 2) differ
    // here.
    bool operator==(const Vector4& o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    bool operator!=(const Vector4& o) const { return !(*this == o); }

    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
};

constexpr Vector4 operator*(float d, const Vector4& v) { return v * d; }

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace wob
