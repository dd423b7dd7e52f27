/*
 * Passes each touch straight to the knock-off helper and keeps no state.
 */
#include "blob/obstacles/SimpleObstacle.h"

#include "blob/obstacles/ElementRun.h"

namespace wob {

WOB_REGISTER(SimpleObstacle);

void SimpleObstacle::OnHit(IPlayerCollider* collider) { ElementRun::KnockOff(Host(), collider); }

}  // namespace wob
