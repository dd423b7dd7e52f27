#pragma once
#include "engine/math/Color.h"

namespace wob {

// How fog thickens with the distance d from the camera (numbers as content files write them):
// linear from `fogStartDistance` to `fogEndDistance`; exponential exp(-density·d); exponential
// squared exp(-(density·d)²).
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Scene-wide look, one setting for the whole game at a time (scenes set it when they start).
struct RenderSettings {
    static inline Color ambientLight{0.42f, 0.45f, 0.52f, 1.0f};
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Linear;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    static inline float fogDensity = 0.01f;
    // The sky that `CameraClearFlags::Skybox` cameras clear to: a gradient from the horizon up.
    static inline Color skyTopColor{0.36f, 0.62f, 0.93f, 1.0f};
    static inline Color skyHorizonColor{0.80f, 0.90f, 0.98f, 1.0f};

    // How much of a surface's own colour is left at `distance` (1: no fog, 0: all fog colour).
    static float FogFactor(float distance);
    // The distance from which the fog leaves less than half a step of an 8-bit colour of a
    // surface (infinity with the fog off, or when it never gets that thick).
    static float FullFogDistance();
    // Back to the values above (tests, and a fresh start).
    static void Reset();
};

}  // namespace wob
