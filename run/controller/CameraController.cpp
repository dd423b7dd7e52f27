#include "run/controller/CameraController.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace wob {

WOB_REGISTER(CameraController);

void CameraController::Serialize(Archive& ar) {
    ar.Field("velocity", velocity);
    ar.Field("smoothRotate", smoothRotate);
    ar.Field("offset", offset);
}

void CameraController::Chase(const Transform* target) {
    if (!chaseEnable_ || !target) return;
    const float dt = Time::SmoothDeltaTime();
    Transform& self = transform();
    const Vector3 p = self.Position();
    const float k = Mathf::Clamp01(velocity * dt);
    self.SetPosition(p + (target->Position() + offset - p) * k);
    self.SetRotation(Quaternion::Slerp(self.Rotation(), target->Rotation(), Mathf::Clamp01(smoothRotate * dt)));
}

void CameraController::ChaseImmediate(const Transform* target) {
    if (!target) return;
    transform().SetPosition(target->Position() + offset);
    transform().SetRotation(target->Rotation());
}

}  // namespace wob
