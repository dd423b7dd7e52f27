#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "run/track/LevelPart.h"

namespace wob {

class BonusCoinElement;

// The bonus stage: the runner jumps in, balloons fade in as it comes near, every balloon caught
// at its centre raises the multiplier and the first one touched off-centre lands the run.
class FinishLinePlus final : public LevelPart {
    WOB_COMPONENT(FinishLinePlus)
public:
    static constexpr const char* ENTER_SOUND = "DM-CGS-46";

    AnimationCurve flyCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    float flyHeight = 3.0f;
    float length = 10.0f;
    // Authoring values of the balloons' look and layout; the run does not read them.
    std::vector<Color> colors;
    std::vector<Color> textColors;
    float start = 25.0f;
    float spacing = 5.0f;
    // Within this distance of the runner's body a balloon is fully opaque...
    float minFogDistance = 20.0f;
    // ...and from this one on fully transparent.
    float maxFogDistance = 25.0f;
    std::vector<Ref<BonusCoinElement>> bonusElements;
    float flyTime = 0.0f;
    Vector3 flyingPosition;
    // The runner is on this stretch.
    bool active = false;

    // Opacity of a balloon `distance` away from the runner's body.
    float Opacity(float distance) const;

    void Init() override {}
    Vector3 GetPointAtTime(float t) override;
    Quaternion GetDirectionAtTime(float t) override;
    float Length() const override { return length; }
    Vector3 EndPoint() const override;
    Vector3 OutDirection() const override;
    bool IsAirLine() const override { return false; }
    void Enter() override;
    void Exit() override { active = false; }

    void Update() override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
