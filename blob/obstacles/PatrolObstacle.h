#pragma once
#include <string>
#include <vector>

#include "blob/element/Element.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace wob {

class Transform;

// A hazard that walks back and forth between two points for the whole run, pausing before each
// leg; anything it touches is knocked off.
class PatrolObstacle final : public Element {
    WOB_COMPONENT(PatrolObstacle)
public:
    // Ends of the walk, local to the moving part's parent.
    Vector3 start;
    Vector3 end;
    // Seconds per leg.
    float time = 1.0f;
    // Pause before each leg.
    float delay = 0.5f;
    Ease ease = Ease::Linear;
    Ref<Transform> move;
    // Starts from the far end with a slightly different pause, so neighbours do not march in step.
    bool random = false;
    SequenceHandle mySequence;

    void Init() override;
    void OnHit(IPlayerCollider* collider) override;
    // Far from the runner the walk sleeps, and wakes where it would have been.
    void SetAsleep(bool asleep) override;
    // The end of the walk its part last stood at (in the pause before a leg or at the start);
    // false when it does not walk.
    bool LastEnd(Vector3& end) const;
    void Serialize(Archive& ar) override;

protected:
    // Back to the start of the walk, as the author sees it.
    void ManualValidate() override;

private:
    // The walk as built: from where, to where, and where on its timeline the first leg ends.
    Vector3 from_, to_;
    float firstLegEnds_ = 0.0f;
};

// On a patrol's moving part: faces it the way it walks, turning about at each end.
class rotatePatrol final : public Component {
    WOB_COMPONENT(rotatePatrol)
public:
    Ref<PatrolObstacle> patrol;
    // "horizontal" watches the part's local z, "vertical" its local x.
    std::string version = "horizontal";
    std::vector<std::string> typeVersion{"horizontal", "vertical"};

    void Update() override;
    // Faces the way its patrol's walk goes now: for one switched off while the walk slept,
    // which wakes mid-leg.
    void FaceAsWalked();
    void Serialize(Archive& ar) override;

private:
    // Faces about at either end of the walk; between them keeps the facing it has.
    void Face(const Vector3& localPosition);
};

}  // namespace wob
