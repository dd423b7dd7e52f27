#include "blob/obstacles/rotateBall.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace wob {

WOB_REGISTER(rotateBall);

void rotateBall::Awake() { start_ = transform().LocalRotation(); }

void rotateBall::Update() {
    spun_ += Time::DeltaTime();
    Turn();
}

void rotateBall::Skip(double seconds) {
    if (seconds > 0.0) spun_ += seconds;
    Turn();
}

void rotateBall::Turn() {
    // Whole turns dropped before the float: a ball spun for minutes keeps its precision.
    double turned = static_cast<double>(speed) * spun_;
    turned -= 360.0 * std::floor(turned / 360.0);
    // A turn about z alone: the half angle's sine and cosine, as Quaternion::Euler would give.
    const float half = static_cast<float>(turned) * Mathf::Deg2Rad * 0.5f;
    transform().SetLocalRotation(start_ * Quaternion(0.0f, 0.0f, std::sin(half), std::cos(half)));
}

}  // namespace wob
