#include "blob/pickups/CoinElement.h"

#include "blob/obstacles/ElementRun.h"
#include "blob/pickups/CollectFx.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "run/controller/Gameplay.h"

namespace wob {

WOB_REGISTER(CoinElement);

void CoinElement::Init() {
    if (GameObject* fx = earnCoinFx.Get()) fx->SetActive(false);
}

void CoinElement::OnHit(IPlayerCollider*) {
    if (Gameplay* run = ElementRun::Controller()) run->EarnedGem = Mathf::SaturatingAdd(run->EarnedGem, GEM_VALUE);
    CollectFx::Release(earnCoinFx.Get());
    gameObject().SetActive(false);
    ElementRun::PlaySfx("gem", 0.45f);
}

void CoinElement::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("earnCoinFx", earnCoinFx);
}

}  // namespace wob
