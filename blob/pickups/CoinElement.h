#pragma once
#include "blob/element/Element.h"
#include "engine/core/Ref.h"

namespace wob {

class GameObject;

// A gem on the road: worth 2 gems of the run, collected once.
class CoinElement final : public Element {
    WOB_COMPONENT(CoinElement)
public:
    static constexpr int GEM_VALUE = 2;

    // The collect effect, a hidden child until the gem is taken.
    Ref<GameObject> earnCoinFx;

    void Init() override;
    void OnHit(IPlayerCollider* collider) override;
    void Serialize(Archive& ar) override;

protected:
    void ManualValidate() override { Init(); }
};

}  // namespace wob
