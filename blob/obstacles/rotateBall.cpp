#include "blob/obstacles/rotateBall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace wob {

WOB_REGISTER(rotateBall);

void rotateBall::Update() { transform().Rotate({0.0f, 0.0f, speed * Time::DeltaTime()}); }

}  // namespace wob
