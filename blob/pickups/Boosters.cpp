#include "blob/pickups/Boosters.h"

#include "blob/obstacles/ElementRun.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"

namespace wob {

WOB_REGISTER(Kicker);
WOB_REGISTER(MegaKicker);
WOB_REGISTER(Springs);
WOB_REGISTER(SpeedUp);

void JumpRunner() {
    if (Character* runner = ElementRun::Runner()) runner->Jump();
}

void Kicker::OnHit(IPlayerCollider*) { JumpRunner(); }

void Kicker::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("model", model);
}

void Springs::OnHit(IPlayerCollider*) {
    JumpRunner();
    if (Transform* plate = model.Get()) Tweens::LocalMoveY(*plate, PLATE_HEIGHT, PLATE_TIME);
}

void Springs::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("model", model);
}

void SpeedUp::OnHit(IPlayerCollider*) {
    for (Collider* c : GetComponentsInChildren<Collider>()) c->SetEnabled(false);
    if (Gameplay* run = ElementRun::Controller()) run->SpeedUp();
}

}  // namespace wob
