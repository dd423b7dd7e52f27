#pragma once
#include <vector>

#include "blob/element/Element.h"
#include "engine/core/Ref.h"

namespace wob {

class GameObject;

// A breakable wall: the first body part to reach it is knocked off and the wall bursts into
// its fragments, which fly apart; everything after that passes.
class BreakObstacle final : public Element {
    WOB_COMPONENT(BreakObstacle)
public:
    std::vector<Ref<GameObject>> fragments;

    void Init() override {}
    void OnHit(IPlayerCollider* collider) override;
    void Serialize(Archive& ar) override;
};

// Turns and shrinks a piece away the way broken walls and struck cubes go: to a random
// orientation of 30 to 89 degrees about a random axis, whole turns allowed, over 0.5 s.
void TumbleAway(class Transform& piece, float shrinkDelay);

}  // namespace wob
