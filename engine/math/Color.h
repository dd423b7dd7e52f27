#pragma once
#include <string>
#include <string_view>

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace wob {

// Linear RGBA, each channel nominally 0..1 (values outside are kept, e.g. for HDR tints).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static const Color white, black, red, green, blue, clear, gray, grey, yellow, cyan, magenta;

    float& operator[](int i);
    float operator[](int i) const;

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Channel by channel, as tinting does.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float d) const { return {r * d, g * d, b * d, a * d}; }
    constexpr Color operator/(float d) const { return {r / d, g / d, b / d, a / d}; }

    // Near-equality over all four channels: squared distance below 1e-10.
    bool operator==(const Color& o) const;
    bool operator!=(const Color& o) const { return !(*this == o); }

    static Color Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Color LerpUnclamped(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

    constexpr Vector4 ToVector4() const { return {r, g, b, a}; }

    // Reads "#RRGGBB" or "#RRGGBBAA" (the '#' may be left out; hex digits in either case).
    // On failure returns false and leaves `out` untouched; the caller names the file in its log.
    static bool FromHex(std::string_view text, Color& out);
    // "#RRGGBB" or, with alpha, "#RRGGBBAA"; channels are clamped to 0..1 and rounded.
    std::string ToHex(bool withAlpha = true) const;
};

constexpr Color operator*(float d, const Color& c) { return c * d; }

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
// The warm yellow the game's palette was picked against, not pure (1, 1, 0).
inline constexpr Color Color::yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};

}  // namespace wob
