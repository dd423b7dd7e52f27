#pragma once
#include <vector>

#include "blob/element/Element.h"
#include "engine/core/Ref.h"

namespace wob {

class Transform;

// A row of cubes across the road, each good for a number of hits: a body part that runs into a
// cube with hits left is knocked off, and the cube tumbles and shrinks away.
class CubeObstacle final : public Element {
    WOB_COMPONENT(CubeObstacle)
public:
    std::vector<Ref<Transform>> cubes;
    // Hits each cube can still take.
    std::vector<int> values;

    void Init() override;
    void OnHit(IPlayerCollider* collider) override;
    void Serialize(Archive& ar) override;

protected:
    void ManualValidate() override { Init(); }

private:
    // The slot width as the first cube stood at Init: a struck cube shrinks to nothing, and
    // measuring the lanes by it afterwards would leave no lane to hit.
    float slotWidth = 0.0f;
};

}  // namespace wob
