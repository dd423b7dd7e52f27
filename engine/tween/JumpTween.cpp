/*
 * Moves a position along a straight line with hops added to y: Startup fixes both ends, then
 * Render interpolates, adds Arc and calls the setter.
 */
#include "engine/tween/JumpTween.h"

#include <cmath>
#include <utility>

namespace wob {

JumpTween::JumpTween(Getter getter, Setter setter, Vector3 end, float power, int numJumps, float duration)
    : Tween(duration),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      endSetting_(end),
      end_(end),
      power_(power),
      numJumps_(numJumps < 1 ? 1 : numJumps) {}

float JumpTween::Arc(float t, float power, int numJumps) {
    // An overshooting ease can pass t outside 0 to 1; the height then stays 0.
    if (t <= 0.0f || t >= 1.0f) return 0.0f;
    const float jumps = t * static_cast<float>(numJumps);
    const float u = jumps - std::floor(jumps);
    // With power 2 and two jumps, t = 0.375 gives u = 0.75, half = 0.5 and height 1.5.
    const float half = u < 0.5f ? 2.0f * u : 2.0f - 2.0f * u;
    return power * EvaluateEase(Ease::OutQuad, half);
}

void JumpTween::Startup() {
    if (TargetGone()) return;
    start_ = getter_();
    end_ = IsRelative() ? start_ + endSetting_ : endSetting_;
}

void JumpTween::Render(long long, float easedT) {
    if (TargetGone()) return;
    Vector3 p = Vector3::LerpUnclamped(start_, end_, easedT);
    p.y += Arc(easedT, power_, numJumps_);
    setter_(p);
}

}  // namespace wob
