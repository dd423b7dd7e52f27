/*
 * Places the camera at a goal pushed back along the anchor's forward, then shifted by the offset.
 * The push is worked out afresh for each goal, so a new window shape counts at the next move.
 * Smoothed and immediate moves share that goal.
 */
#include "run/controller/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"

namespace wob {

WOB_REGISTER(CameraController);

void CameraController::Serialize(Archive& ar) {
    ar.Field("velocity", velocity);
    ar.Field("smoothRotate", smoothRotate);
    ar.Field("offset", offset);
    ar.Field("frameHalfWidth", frameHalfWidth);
    ar.Field("frameDepth", frameDepth);
}

float CameraController::FramingDistance() const {
    const Camera* camera = GetComponent<Camera>();
    return camera ? BackOff(*camera, frameHalfWidth, frameDepth) : 0.0f;
}

float CameraController::BackOff(const Camera& camera, float halfWidth, float depth) {
    if (camera.orthographic || halfWidth <= 0.0f) return 0.0f;
    // At a 90 degree field of view and aspect 0.5 this is 0.5, so a half width of 5 needs depth
    // 10; a depth of 8 backs away 2.
    const float halfWidthPerDepth = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad) * camera.Aspect();
    if (halfWidthPerDepth <= 0.0f) return 0.0f;
    return std::max(0.0f, halfWidth / halfWidthPerDepth - depth);
}

Vector3 CameraController::Goal(const Transform& target) const {
    return target.Position() - target.Forward() * FramingDistance() + offset;
}

void CameraController::Chase(const Transform* target) {
    if (!chaseEnable_ || !target) return;
    const float dt = Time::SmoothDeltaTime();
    Transform& self = transform();
    const Vector3 p = self.Position();
    // Clamped so that a long frame lands on the goal instead of overshooting: at rate 50, steps
    // from 0.02 s up give 1.
    const float k = Mathf::Clamp01(velocity * dt);
    self.SetPosition(p + (Goal(*target) - p) * k);
    self.SetRotation(Quaternion::Slerp(self.Rotation(), target->Rotation(), Mathf::Clamp01(smoothRotate * dt)));
}

// Works even while chasing is off.
void CameraController::ChaseImmediate(const Transform* target) {
    if (!target) return;
    transform().SetPosition(Goal(*target));
    transform().SetRotation(target->Rotation());
}

}  // namespace wob
