/*
 * Reacts to the runner touching ramps, springs and speed pads by passing a jump or a speed-up to
 * the element's host.
 */
#include "blob/pickups/Boosters.h"

#include "blob/obstacles/ElementRun.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "blob/element/ElementHost.h"

namespace wob {

WOB_REGISTER(Kicker);
WOB_REGISTER(MegaKicker);
WOB_REGISTER(Springs);
WOB_REGISTER(SpeedUp);

void JumpRunner(ElementHost* host) {
    if (host) host->RunnerJump();
}

void Kicker::OnHit(IPlayerCollider*) { JumpRunner(Host()); }

void Kicker::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("model", model);
}

void Springs::OnHit(IPlayerCollider*) {
    JumpRunner(Host());
    // The plate's tween does not depend on the jump, so it moves to local height 0.5 even without
    // a host.
    if (Transform* plate = model.Get()) Tweens::LocalMoveY(*plate, PLATE_HEIGHT, PLATE_TIME);
}

void Springs::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("model", model);
}

void SpeedUp::OnHit(IPlayerCollider*) {
    // Colliders go off before the host is asked, so another part crossing later finds nothing to
    // hit.
    for (Collider* c : GetComponentsInChildren<Collider>()) c->SetEnabled(false);
    if (ElementHost* run = Host()) run->SpeedUp();
}

}  // namespace wob
