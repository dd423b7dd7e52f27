#pragma once
#include "run/GameStateBase.h"

namespace wob {

// The run is won: buzz, next level, fog back to its far distances, result screen on top.
class WinState final : public GameStateBase {
public:
    void Enter(Object* data) override;
    void Execute() override {}
    void Exit() override {}

    // One update of the win's fog fade with tween value `v` (0 to 1 over the fade). Each step
    // moves the fog distances in force now, not those at the fade's start, towards the far
    // distances; v outside [0, 1] is clamped.
    static void FogFadeStep(float v, float& fogStart, float& fogEnd);
    static constexpr float FOG_FADE_SECONDS = 6.0f;
};

}  // namespace wob
