#pragma once
#include "blob/element/Element.h"
#include "engine/core/Ref.h"

namespace wob {

class GameObject;

// A key for the chest room: goes straight into the profile, collected once.
class KeyElement final : public Element {
    WOB_COMPONENT(KeyElement)
public:
    Ref<GameObject> fx;

    void Init() override;
    void OnHit(IPlayerCollider* collider) override;
    void Serialize(Archive& ar) override;

protected:
    void ManualValidate() override { Init(); }
};

}  // namespace wob
