#include "blob/obstacles/rotateBall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace wob {

WOB_REGISTER(rotateBall);

void rotateBall::Update() {
    // The same turn as Transform::Rotate about the local z, its quaternion made once per angle.
    const float angle = speed * Time::DeltaTime();
    if (angle != angle_) {
        angle_ = angle;
        turn_ = Quaternion::Euler(0.0f, 0.0f, angle);
    }
    Transform& t = transform();
    t.SetLocalRotation(t.LocalRotation() * turn_);
}

}  // namespace wob
