/*
 * Pays out a gem on touch, then hides it and leaves its effect playing.
 */
#include "blob/pickups/CoinElement.h"

#include "blob/obstacles/ElementRun.h"
#include "blob/pickups/CollectFx.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "blob/element/ElementHost.h"

namespace wob {

WOB_REGISTER(CoinElement);

void CoinElement::Init() {
    if (GameObject* fx = earnCoinFx.Get()) fx->SetActive(false);
}

void CoinElement::OnHit(IPlayerCollider*) {
    if (ElementHost* run = Host()) run->AddGems(GEM_VALUE);
    // The effect leaves the gem's hierarchy before the gem is switched off; as its child it would
    // vanish with it.
    CollectFx::Release(earnCoinFx.Get());
    gameObject().SetActive(false);
    ElementRun::PlaySfx("gem", 0.45f);
}

void CoinElement::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("earnCoinFx", earnCoinFx);
}

}  // namespace wob
