#pragma once
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "run/track/LevelPart.h"

namespace wob {

// A flying stretch between two road parts: the runner is carried in a straight line from the
// air line's start to the next part's start, lifted by the flight curve on the way. Elements on
// its child objects (gems, keys) are spread along the flight.
class AirLine final : public LevelPart {
    WOB_COMPONENT(AirLine)
public:
    float length = 100.0f;
    // Height profile over the flight, 0 to 1, times `flyHeight`.
    AnimationCurve flyCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    float flyHeight = 3.0f;
    float flyTime = 0.0f;
    // The last point `GetPointAtTime` gave.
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

private:
    // Where the flight lands: the next part's start, or the own end while there is none.
    Vector3 LandingPoint() const;
};

}  // namespace wob
