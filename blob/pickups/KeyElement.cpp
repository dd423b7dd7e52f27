/*
 * Adds a touched key to the profile, has the host show the amount, and replaces the key with its
 * effect, a haptic tick and a sound.
 */
#include "blob/pickups/KeyElement.h"

#include "blob/obstacles/ElementRun.h"
#include "blob/pickups/CollectFx.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/device/Haptics.h"
#include "engine/math/Mathf.h"
#include "progress/Profile.h"
#include "blob/element/ElementHost.h"

namespace wob {

WOB_REGISTER(KeyElement);

void KeyElement::Init() {
    if (GameObject* effect = fx.Get()) effect->SetActive(false);
}

void KeyElement::OnHit(IPlayerCollider*) {
    // Shutdown is checked before the instance is asked for. The addition saturates, so a full
    // counter stays at its maximum instead of wrapping.
    if (Profile* profile = Profile::IsShuttingDown() ? nullptr : Profile::Instance())
        profile->SetKeyAmount(Mathf::SaturatingAdd(profile->KeyAmount(), 1));
    // Comes after the profile update, so the new amount is already stored.
    if (ElementHost* run = Host()) run->ShowKeyAmount();
    CollectFx::Release(fx.Get());
    gameObject().SetActive(false);
    Haptics::Selection();
    ElementRun::PlaySfx("DM-CGS-45", 0.5f);
}

void KeyElement::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("fx", fx);
}

}  // namespace wob
