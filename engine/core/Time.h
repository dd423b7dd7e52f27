#pragma once

namespace wob {

// Frame timing of the running engine (see the frame loop in Engine).
struct TimeState {
    float deltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double realtimeSinceStartup = 0.0;
    long long frameCount = 0;
    bool inFixedStep = false;
    float frameDeltaTime = 0.0f;  // this frame's game time, kept while deltaTime reads the fixed step
};

class Time {
public:
    // Game time of this frame (real × timeScale, capped); the fixed step inside FixedUpdate.
    static float DeltaTime();
    static float SmoothDeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float GameTime();  // seconds of game time since start ("time")
    static float UnscaledTime();
    static float RealtimeSinceStartup();
    static long long FrameCount();
};

}  // namespace wob
