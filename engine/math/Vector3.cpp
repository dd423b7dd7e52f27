#include "engine/math/Vector3.h"

namespace wob {

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // The speed limit applies to the whole vector, not per axis.
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 clampedTarget = current - change;
    const Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;
    // Never overshoot: once past the target, stop on it.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = Vector3();
    }
    return output;
}

}  // namespace wob
