#pragma once
#include <vector>

#include "blob/element/Element.h"
#include "engine/core/Ref.h"

namespace wob {

class BoxCollider;
class GameObject;

// A row of colour blocks across the road. Each slot shows one of three colour levels; only the
// blob's body counts, and running through a block shrinks the blob by its level's amount.
class MaterialObstacle final : public Element {
    WOB_COMPONENT(MaterialObstacle)
public:
    // One block per slot, side by side, each with one child per colour variant.
    std::vector<Ref<GameObject>> blockMaterials;
    // Colour level per slot: 0, 1 or 2; 3 or more is drawn anew each load; negative is empty.
    std::vector<int> values;
    // The breaking of a block has been shown (it is shown once per obstacle).
    bool hited = false;
    Ref<BoxCollider> boxCollider;

    // The smallest level: how much the row costs at least (the level tool adds it up).
    int MinValue() const;

    void Init() override;
    void OnHit(IPlayerCollider* collider) override;
    void Serialize(Archive& ar) override;

protected:
    void ManualValidate() override { Init(); }
};

// Marks the blocks of colour rows in scene content; it does nothing itself.
class ColorBlock final : public Component {
    WOB_COMPONENT(ColorBlock)
};

}  // namespace wob
