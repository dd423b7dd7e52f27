#pragma once
#include "blob/element/Element.h"

namespace wob {

// A plain hazard: anything that touches it is knocked off.
class SimpleObstacle final : public Element {
    WOB_COMPONENT(SimpleObstacle)
public:
    void Init() override {}
    void OnHit(IPlayerCollider* collider) override;
};

}  // namespace wob
