#pragma once
#include <vector>

#include "blob/element/Element.h"
#include "engine/core/Ref.h"

namespace wob {

class Transform;

// A row of cubes across the road, each good for a number of hits: a body part that runs into a
// cube with hits left is knocked off; the cube shrinks a little with each hit and tumbles away
// with its last one. A cube that is gone takes nothing.
class CubeObstacle final : public Element {
    WOB_COMPONENT(CubeObstacle)
public:
    std::vector<Ref<Transform>> cubes;
    // Hits each cube can still take.
    std::vector<int> values;

    // How much of its size a cube keeps at a hit it survives, and how quickly it shrinks.
    static constexpr float DENT_SCALE = 0.8f;
    static constexpr float DENT_TIME = 0.15f;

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
