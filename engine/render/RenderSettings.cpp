/*
 * Works out how much of a surface's colour survives the fog at a distance, and from where
 * practically none does. FogFactor and FullFogDistance switch over the same modes, so changing a
 * curve in one needs the matching change in the other.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wob {

float RenderSettings::FogFactor(float distance) {
    if (!fog) return 1.0f;
    distance = std::max(distance, 0.0f);
    float f = 1.0f;
    switch (fogMode) {
        case FogMode::Linear: {
            // With start 100 and end 300, a distance of 150 gives (300 - 150) / 200 = 0.75.
            const float span = fogEndDistance - fogStartDistance;
            // A zero span is a hard wall: clear before it, fog from it on.
            f = std::fabs(span) < 1e-6f ? (distance < fogEndDistance ? 1.0f : 0.0f)
                                        : (fogEndDistance - distance) / span;
            break;
        }
        case FogMode::Exponential:
            f = std::exp(-fogDensity * distance);
            break;
        case FogMode::ExponentialSquared: {
            const float k = fogDensity * distance;
            f = std::exp(-k * k);
            break;
        }
    }
    // Linear fog leaves the 0 to 1 range before its start and past its end.
    return std::clamp(f, 0.0f, 1.0f);
}

float RenderSettings::FullFogDistance() {
    constexpr float NONE = std::numeric_limits<float>::infinity();
    if (!fog) return NONE;
    // exp(-x) falls under 1/512 from x = ln 512.
    const float ln512 = std::log(512.0f);
    switch (fogMode) {
        case FogMode::Linear:
            // An end before the start thins the fog with distance instead.
            return fogEndDistance >= fogStartDistance || std::fabs(fogEndDistance - fogStartDistance) < 1e-6f
                       ? std::max<float>(fogEndDistance, 0.0f)
                       : NONE;
        case FogMode::Exponential: return fogDensity > 0.0f ? ln512 / fogDensity : NONE;
        // ln 512 is about 6.24 and its root about 2.5, so a density of 0.01 gives about 250 here
        // and 624 for plain exponential.
        case FogMode::ExponentialSquared: return fogDensity > 0.0f ? std::sqrt(ln512) / fogDensity : NONE;
    }
    return NONE;
}

void RenderSettings::Reset() {
    // Grouped by value type, because each loop needs pointers of one type.
    for (const auto* color : {&ambientLight, &fogColor, &skyTopColor, &skyHorizonColor}) color->Reset();
    for (const auto* number : {&fogStartDistance, &fogEndDistance, &fogDensity}) number->Reset();
    fog.Reset();
    fogMode.Reset();
}

}  // namespace wob
