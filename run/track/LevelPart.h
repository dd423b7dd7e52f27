#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace wob {

// One stretch of the track: a road, a flight or the finish. The runner is carried along it by
// distance alone, so every part answers the same questions: where is the runner at a fraction
// of the part, which way does it face, how long is the part and where does the next one start.
// Concrete parts put WOB_COMPONENT at their top and start their Serialize with
// `LevelPart::Serialize(ar);`.
class LevelPart : public Component {
public:
    // Half the road's width on either side of its centre line; the same for every part.
    static constexpr float WIDTH = 3.0f;

    // Forward speed of the runner on this part, units per second.
    float speed = 10.0f;
    // Neighbours in the chain, set when the level lays the chain out. Null at the ends.
    Ref<LevelPart> Backward;
    Ref<LevelPart> Next;

    float Width() const { return WIDTH; }
    float Speed() const { return speed; }
    // Shows or hides every scenery switch below the part, inactive ones included.
    void SetActiveEnvironment(bool active);

    // Prepares the part once the chain is laid out.
    virtual void Init() = 0;
    // World position and runner rotation at fraction t (0 start, 1 end) of the part.
    virtual Vector3 GetPointAtTime(float t) = 0;
    virtual Quaternion GetDirectionAtTime(float t) = 0;
    virtual float Length() const = 0;
    // Where the next part begins and the way it is turned.
    virtual Vector3 EndPoint() const = 0;
    virtual Vector3 OutDirection() const = 0;
    virtual bool IsAirLine() const = 0;
    virtual void Enter() {}
    virtual void Exit() {}

    void Serialize(Archive& ar) override;
};

}  // namespace wob
