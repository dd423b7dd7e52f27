/*
 * Ends the run when a collider on the player layer enters: the trigger switches its own object off
 * first, then lands the run through the controller.
 */
#include "run/finish/WinTrigger.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "run/controller/Gameplay.h"

namespace wob {

WOB_REGISTER(WinTrigger);

void WinTrigger::Serialize(Archive& ar) { ar.Field("playerLayer", playerLayer); }

void WinTrigger::OnTriggerEnter(Collider* other) {
    if (!other || other->gameObject().Layer() != playerLayer) return;
    gameObject().SetActive(false);
    if (Gameplay* run = Gameplay::Instance()) run->Land();
}

}  // namespace wob
