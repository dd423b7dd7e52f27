#pragma once
#include <vector>

#include "blob/element/Element.h"
#include "engine/core/Ref.h"

namespace wob {

class ColumnBox;

// Columns of boxes side by side across the road. A body part that runs into a column is knocked
// off and takes the top box with it; an emptied column is gone and its lane is free.
class BoxObstacle final : public Element {
    WOB_COMPONENT(BoxObstacle)
public:
    std::vector<Ref<ColumnBox>> columns;
    // Boxes per column at the start of the run.
    std::vector<int> heights;

    void Init() override;
    void OnHit(IPlayerCollider* collider) override;
    void Serialize(Archive& ar) override;

protected:
    void ManualValidate() override { Init(); }
};

}  // namespace wob
