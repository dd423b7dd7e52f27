#pragma once
#include "engine/core/EngineLocal.h"
#include "engine/math/Color.h"

namespace wob {

// How fog thickens with the distance d from the camera (numbers as content files write them):
// linear from `fogStartDistance` to `fogEndDistance`; exponential exp(-density·d); exponential
// squared exp(-(density·d)²).
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Scene-wide look, one setting for the whole of an engine's game at a time (scenes set it when
// they start; a new engine starts from the values here).
struct RenderSettings {
    static inline const EngineLocal<Color> ambientLight{"RenderSettings.ambientLight", {0.42f, 0.45f, 0.52f, 1.0f}};
    static inline const EngineLocal<bool> fog{"RenderSettings.fog", false};
    static inline const EngineLocal<FogMode> fogMode{"RenderSettings.fogMode", FogMode::Linear};
    static inline const EngineLocal<Color> fogColor{"RenderSettings.fogColor", {0.5f, 0.5f, 0.5f, 1.0f}};
    static inline const EngineLocal<float> fogStartDistance{"RenderSettings.fogStartDistance", 0.0f};
    static inline const EngineLocal<float> fogEndDistance{"RenderSettings.fogEndDistance", 300.0f};
    static inline const EngineLocal<float> fogDensity{"RenderSettings.fogDensity", 0.01f};
    // The sky that `CameraClearFlags::Skybox` cameras clear to: a gradient from the horizon up.
    static inline const EngineLocal<Color> skyTopColor{"RenderSettings.skyTopColor", {0.36f, 0.62f, 0.93f, 1.0f}};
    static inline const EngineLocal<Color> skyHorizonColor{"RenderSettings.skyHorizonColor",
                                                          {0.80f, 0.90f, 0.98f, 1.0f}};

    // How much of a surface's own colour is left at `distance` (1: no fog, 0: all fog colour).
    static float FogFactor(float distance);
    // The distance from which the fog leaves less than half a step of an 8-bit colour of a
    // surface (infinity with the fog off, or when it never gets that thick).
    static float FullFogDistance();
    // The current engine's settings back to the values above.
    static void Reset();
};

}  // namespace wob
