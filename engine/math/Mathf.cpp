/*
 * Holds the longer scalar helpers: minimum and maximum of a list, damped motion, rounding,
 * saturating conversion and wrapping. The angle functions work in degrees and build on each other:
 * `Repeat` wraps a difference, `DeltaAngle` makes it the shortest signed turn, and the
 * interpolating and stepping functions apply that turn.
 */
#include "engine/math/Mathf.h"

namespace wob {

namespace {
template <typename T>
T PickMin(std::initializer_list<T> values) {
    // An empty list gives 0, as there is no first value to start from.
    if (values.size() == 0) return T(0);
    T best = *values.begin();
    for (T v : values)
        if (v < best) best = v;
    return best;
}
template <typename T>
T PickMax(std::initializer_list<T> values) {
    if (values.size() == 0) return T(0);
    T best = *values.begin();
    for (T v : values)
        if (v > best) best = v;
    return best;
}
}  // namespace

float Mathf::Min(std::initializer_list<float> values) { return PickMin(values); }
float Mathf::Max(std::initializer_list<float> values) { return PickMax(values); }
int Mathf::Min(std::initializer_list<int> values) { return PickMin(values); }
int Mathf::Max(std::initializer_list<int> values) { return PickMax(values); }

// Follows the target like a critically damped spring. `currentVelocity` carries the motion between
// calls, so the caller must keep it and pass it back.
float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    // The floor keeps `omega` finite when the smoothing time is zero or negative.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, against 1 / 2.718.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // The speed limit below may pull `target` closer, so the real one is kept for the overshoot
    // test.
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot: once past the target, stop on it.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

// Rounds halves to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
float Mathf::Round(float f) {
    if (!std::isfinite(f)) return f;
    const float low = std::floor(f);
    const float diff = f - low;
    if (diff < 0.5f) return low;
    if (diff > 0.5f) return low + 1.0f;
    // Exactly half way: pick whichever neighbour is even.
    return std::fmod(low, 2.0f) == 0.0f ? low : low + 1.0f;
}

int Mathf::ToIntSaturated(float f) {
    // NaN and out-of-range values are handled first because casting them to int is undefined.
    if (std::isnan(f)) return 0;
    // 2^31 is exactly representable; anything at or above it does not fit.
    if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

float Mathf::Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    // Flooring wraps negative input upwards: -30 with length 360 gives 330. The clamp absorbs
    // rounding errors at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // Folds the second half of the doubled range back: t = 4 with length 3 gives 3 - 1 = 2.
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // Turns above 180 go the other way: from 10 to 350 is 340, hence -20. Exactly 180 stays
    // positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Within reach, `target` itself is returned, so going from 350 to 10 ends on 10 rather than
    // 370.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

}  // namespace wob
