#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "run/track/LevelPart.h"

namespace wob {

class GateElement;

// The finish gates: a short flight with a row of colour gates, of which a random number is
// shown each run, and the win trigger at the last shown gate. The blob passes them as a bubble.
class FinishLine final : public LevelPart {
    WOB_COMPONENT(FinishLine)
public:
    // Fewest gates a run shows.
    static constexpr int MIN_GATES = 5;
    static constexpr const char* ENTER_SOUND = "DM-CGS-46";

    AnimationCurve flyCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    float flyHeight = 3.0f;
    float length = 10.0f;
    Ref<GameObject> winTrigger;
    // Every gate below the stretch, active or not.
    std::vector<Ref<GateElement>> elements;
    // Gates shown in this run.
    int amount = 5;
    Vector3 flyingPosition;

    void Init() override;
    Vector3 GetPointAtTime(float t) override;
    Quaternion GetDirectionAtTime(float t) override;
    float Length() const override { return length; }
    Vector3 EndPoint() const override;
    Vector3 OutDirection() const override;
    bool IsAirLine() const override { return true; }
    void Enter() override;

    void Serialize(Archive& ar) override;
};

}  // namespace wob
