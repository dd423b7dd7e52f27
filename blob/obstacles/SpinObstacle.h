#pragma once
#include "blob/element/Element.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace wob {

class Transform;

// A hazard that turns for the whole run (a sweeping bar, a spinning mace); anything it touches
// is knocked off.
class SpinObstacle final : public Element {
    WOB_COMPONENT(SpinObstacle)
public:
    // Euler angles, in degrees, reached at the end of each turn (whole turns count).
    Vector3 end;
    float time = 1.0f;
    Ease ease = Ease::Linear;
    Ref<Transform> move;
    SequenceHandle mySequence;

    void Init() override;
    void OnHit(IPlayerCollider* collider) override;
    // Far from the runner the turning sleeps, and wakes where it would have been.
    void SetAsleep(bool asleep) override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
