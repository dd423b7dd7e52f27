#include "app/dressing/Turntable.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"

namespace wob {

WOB_REGISTER(Turntable);

void Turntable::Serialize(Archive& ar) {
    ar.Field("degreesPerSecond", degreesPerSecond);
    ar.Field("tilt", tilt);
}

void Turntable::Update() {
    angle_ = std::fmod(angle_ + degreesPerSecond * Time::UnscaledDeltaTime(), 360.0f);
    // Spun about its own up first, then leaned: the lean stays towards the viewer.
    transform().SetLocalRotation(Quaternion::Euler(tilt, 0.0f, 0.0f) * Quaternion::Euler(0.0f, angle_, 0.0f));
}

}  // namespace wob
