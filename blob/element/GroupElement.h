#pragma once
#include "blob/element/Element.h"

namespace wob {

// A pattern of elements (a row of colour blocks, a cluster of pickups) on the child objects;
// their distances count from the group's own.
class GroupElement : public Element {
    WOB_COMPONENT(GroupElement)
public:
    // Places every element of the subtree (the group itself included) on the road.
    void Init() override;
    // A group is never hit itself; its members are.
    void OnHit(IPlayerCollider* collider) override;
    // The `Position` of the last element of the subtree in hierarchy order (depth first, the
    // group itself first); 0 when the subtree holds no element.
    float GetLength() const;
};

}  // namespace wob
