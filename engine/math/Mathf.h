#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace wob {

// Scalar helpers with the rounding and clamping rules the game code was written against.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest positive float, as the game's original platform defines it.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Abs(float f) { return std::fabs(f); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float f) { return std::exp(f); }
    static float Log(float f) { return std::log(f); }
    static float Log10(float f) { return std::log10(f); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }

    // Zero counts as positive: Sign(0) is 1.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    // An empty list gives 0.
    static float Min(std::initializer_list<float> values);
    static float Max(std::initializer_list<float> values);
    static int Min(std::initializer_list<int> values);
    static int Max(std::initializer_list<int> values);

    static float Clamp(float value, float min, float max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static int Clamp(int value, int min, int max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
    // a + b held within the range of int: saved counts at the limit stay there instead of wrapping.
    static int SaturatingAdd(int a, int b) {
        const long long sum = static_cast<long long>(a) + b;
        if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return static_cast<int>(sum);
    }

    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 when a == b, so a degenerate range never divides by zero.
    static float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    // Critically damped spring towards `target`; `currentVelocity` carries state between calls.
    // The frame time is passed in because math knows nothing of the clock.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);

    // Halves go to the even neighbour: 62.5 -> 62, 63.5 -> 64, -0.5 -> 0.
    static float Round(float f);
    // Int conversions saturate at the int range, and NaN gives 0, instead of undefined casts.
    static int RoundToInt(float f) { return ToIntSaturated(Round(f)); }
    static int FloorToInt(float f) { return ToIntSaturated(std::floor(f)); }
    static int CeilToInt(float f) { return ToIntSaturated(std::ceil(f)); }

    // Wraps t into [0, length]. A zero length gives 0 rather than NaN.
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    // Shortest signed difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);
    static float LerpAngle(float a, float b, float t);
    static float MoveTowardsAngle(float current, float target, float maxDelta);

    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }

private:
    static int ToIntSaturated(float f);
};

}  // namespace wob
