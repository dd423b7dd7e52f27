#pragma once
#include <vector>

#include "blob/element/Element.h"
#include "engine/core/Ref.h"

namespace wob {

class BoxCollider;
class GameObject;

// A wall of blocks with gaps: the author picks which blocks stand, and each standing block
// knocks off whatever body part runs into it.
class BlockObstacle final : public Element {
    WOB_COMPONENT(BlockObstacle)
public:
    std::vector<Ref<GameObject>> blocks;
    // Which blocks stand; one entry per block (a list of another length means none stand).
    std::vector<bool> actives;
    // One box collider per block, on the obstacle's own object; gathered (and completed) by Init.
    std::vector<Ref<BoxCollider>> colliders;

    void Init() override;
    void OnHit(IPlayerCollider* collider) override;
    void Serialize(Archive& ar) override;

protected:
    void ManualValidate() override { Init(); }
};

}  // namespace wob
