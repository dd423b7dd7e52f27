/*
 * Static access to the current engine's timing state; values are read afresh on each call, so an
 * engine must be current.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace wob {
namespace {
TimeState& T() { return Engine::Current().time; }
}  // namespace

float Time::DeltaTime() { return T().deltaTime; }
float Time::SmoothDeltaTime() { return T().smoothDeltaTime; }
float Time::UnscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
// The floor keeps the step positive: 0 or -1 becomes 0.0001.
void Time::SetFixedDeltaTime(float seconds) { T().fixedDeltaTime = std::max(seconds, 0.0001f); }
float Time::TimeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) { T().timeScale = std::max(scale, 0.0f); }
// Kept as a double and narrowed only here: past 131072 seconds a float moves in steps of 1/64
// second.
float Time::GameTime() { return static_cast<float>(T().time); }
float Time::UnscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::RealtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
long long Time::FrameCount() { return T().frameCount; }

}  // namespace wob
