#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace wob {

class BoxCollider;

// One column of stacked boxes in a `BoxObstacle`: the child objects are the boxes, bottom first,
// and the collider is fitted to the boxes that stand.
class ColumnBox final : public Component {
    WOB_COMPONENT(ColumnBox)
public:
    Ref<BoxCollider> boxCollider;

    int Height() const { return height; }
    // Shows the lowest `h` boxes and fits the collider to them; a column of no boxes goes away
    // (its collider with it).
    void SetHeight(int h);
    void Increase() { SetHeight(height + 1); }
    void Decrease() { SetHeight(height - 1); }

    void Serialize(Archive& ar) override;

private:
    int height = 0;
};

}  // namespace wob
