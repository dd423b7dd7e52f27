/*
 * Turns a linear time fraction into an eased one and converts ease values to and from their names.
 * EvaluateEase settles the end points first, then applies one formula per curve. Names live in a
 * table indexed by enum value: EaseName reads it, TryParseEase searches it, EaseFromName adds a
 * warning and the Linear fallback, and EaseField uses both directions to carry an ease through an
 * archive.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cctype>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"

namespace wob {
namespace {

// Sets how far the Back curves overshoot. In InBack the factor (S + 1) * x - S is negative below x
// = S / (S + 1), about 0.63, so the curve first dips under 0.
constexpr float S = 1.70158f;
constexpr float PI = Mathf::PI;

float OutBounce(float x) {
    // Since n equals d * d, neighbouring parabolas meet at height 1: x = 1/d gives 1 from the
    // first, and (0.5/d) squared times n plus 0.75, also 1, from the second. Changing one constant
    // alone opens a jump.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (x < 1.0f / d) return n * x * x;
    if (x < 2.0f / d) {
        x -= 1.5f / d;
        return n * x * x + 0.75f;
    }
    if (x < 2.5f / d) {
        x -= 2.25f / d;
        return n * x * x + 0.9375f;
    }
    x -= 2.625f / d;
    return n * x * x + 0.984375f;
}

float InBounce(float x) { return 1.0f - OutBounce(1.0f - x); }

// Must follow the order of the Ease enumerators, because the index is the enum value. A missing
// entry still compiles but leaves a null pointer at the end, which TryParseEase would read as a
// string.
constexpr std::array<const char*, EASE_COUNT> NAMES = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The cast matters because std::tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

float EvaluateEase(Ease ease, float x) {
    x = Mathf::Clamp01(x);
    // The end points are exact for every curve, so a finished tween lands on its end value
    // even where a formula would leave a rounding crumb (Expo, Elastic).
    if (x <= 0.0f) return 0.0f;
    if (x >= 1.0f) return 1.0f;
    // The InOut curves run u from 0 to 2 and switch halves at u = 1, where both give 0.5.
    // InOutCubic at x = 0.75 has u = 1.5 and v = -0.5, so 0.5 * (-0.125 + 2) = 0.9375.
    const float u = 2.0f * x;
    switch (ease) {
        case Ease::Linear: return x;

        case Ease::InSine: return 1.0f - std::cos(x * PI * 0.5f);
        case Ease::OutSine: return std::sin(x * PI * 0.5f);
        case Ease::InOutSine: return -0.5f * (std::cos(PI * x) - 1.0f);

        case Ease::InQuad: return x * x;
        case Ease::OutQuad: return -x * (x - 2.0f);
        case Ease::InOutQuad:
            if (u < 1.0f) return 0.5f * u * u;
            return -0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f);

        case Ease::InCubic: return x * x * x;
        case Ease::OutCubic: {
            const float y = x - 1.0f;
            return y * y * y + 1.0f;
        }
        case Ease::InOutCubic: {
            if (u < 1.0f) return 0.5f * u * u * u;
            const float v = u - 2.0f;
            return 0.5f * (v * v * v + 2.0f);
        }

        case Ease::InQuart: return x * x * x * x;
        case Ease::OutQuart: {
            const float y = x - 1.0f;
            return -(y * y * y * y - 1.0f);
        }
        case Ease::InOutQuart: {
            if (u < 1.0f) return 0.5f * u * u * u * u;
            const float v = u - 2.0f;
            return -0.5f * (v * v * v * v - 2.0f);
        }

        case Ease::InQuint: return x * x * x * x * x;
        case Ease::OutQuint: {
            const float y = x - 1.0f;
            return y * y * y * y * y + 1.0f;
        }
        case Ease::InOutQuint: {
            if (u < 1.0f) return 0.5f * u * u * u * u * u;
            const float v = u - 2.0f;
            return 0.5f * (v * v * v * v * v + 2.0f);
        }

        // Near x = 0 this tends to 2^-10, about 0.001, not 0; the early return above supplies the
        // exact start.
        case Ease::InExpo: return std::pow(2.0f, 10.0f * (x - 1.0f));
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * x);
        case Ease::InOutExpo:
            if (u < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (u - 1.0f));
            return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (u - 1.0f)));

        case Ease::InCirc: return -(std::sqrt(1.0f - x * x) - 1.0f);
        case Ease::OutCirc: {
            const float y = x - 1.0f;
            return std::sqrt(1.0f - y * y);
        }
        case Ease::InOutCirc: {
            if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
            const float v = u - 2.0f;
            return 0.5f * (std::sqrt(1.0f - v * v) + 1.0f);
        }

        // Period 0.3 (0.45 for InOut) with amplitude 1, the customary defaults.
        case Ease::InElastic: {
            constexpr float p = 0.3f;
            const float y = x - 1.0f;
            // The quarter-period shift puts the sine at -1 when y = 0, so the curve arrives at
            // exactly 1 as the power term reaches its full size.
            return -(std::pow(2.0f, 10.0f * y) * std::sin((y - p / 4.0f) * 2.0f * PI / p));
        }
        case Ease::OutElastic: {
            constexpr float p = 0.3f;
            return std::pow(2.0f, -10.0f * x) * std::sin((x - p / 4.0f) * 2.0f * PI / p) + 1.0f;
        }
        case Ease::InOutElastic: {
            constexpr float p = 0.45f;
            const float v = u - 1.0f;
            const float wave = std::sin((v - p / 4.0f) * 2.0f * PI / p);
            if (u < 1.0f) return -0.5f * std::pow(2.0f, 10.0f * v) * wave;
            return 0.5f * std::pow(2.0f, -10.0f * v) * wave + 1.0f;
        }

        case Ease::InBack: return x * x * ((S + 1.0f) * x - S);
        case Ease::OutBack: {
            const float y = x - 1.0f;
            return y * y * ((S + 1.0f) * y + S) + 1.0f;
        }
        case Ease::InOutBack: {
            constexpr float s2 = S * 1.525f;
            if (u < 1.0f) return 0.5f * (u * u * ((s2 + 1.0f) * u - s2));
            const float v = u - 2.0f;
            return 0.5f * (v * v * ((s2 + 1.0f) * v + s2) + 2.0f);
        }

        case Ease::InBounce: return InBounce(x);
        case Ease::OutBounce: return OutBounce(x);
        case Ease::InOutBounce:
            if (x < 0.5f) return 0.5f * InBounce(u);
            // At x = 0.75, OutBounce(0.5) is 0.765625, giving 0.8828125.
            return 0.5f * OutBounce(u - 1.0f) + 0.5f;
    }
    // Reached only by a value outside the enumerators, which then eases like Linear.
    return x;
}

const char* EaseName(Ease ease) {
    const int i = static_cast<int>(ease);
    return (i >= 0 && i < EASE_COUNT) ? NAMES[static_cast<size_t>(i)] : "Linear";
}

// Whole names must match, so an empty name or one with stray spaces fails.
bool TryParseEase(std::string_view name, Ease& out) {
    for (int i = 0; i < EASE_COUNT; ++i)
        if (SameIgnoringCase(name, NAMES[static_cast<size_t>(i)])) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

Ease EaseFromName(std::string_view name, std::string_view where) {
    Ease ease = Ease::Linear;
    if (TryParseEase(name, ease)) return ease;
    std::string line;
    if (!where.empty()) line.append(where).append(": ");
    line.append("unknown ease \"").append(name).append("\", using Linear");
    Log::Warning(line);
    return Ease::Linear;
}

void EaseField(Archive& ar, const char* name, Ease& ease) {
    // Starting from the current name serves both directions: it is what gets written, and if
    // reading leaves the text untouched it parses back to the same ease. An unknown name read from
    // content gives Linear, not the previous value.
    std::string text = EaseName(ease);
    ar.Field(name, text);
    if (ar.IsReading()) ease = EaseFromName(text, std::string("ease field \"") + (name ? name : "") + "\"");
}

}  // namespace wob
