#pragma once
#include "engine/core/Archive.h"
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"

namespace wob {

// Rolls its object about its own z axis, `speed` degrees per second of game time since it woke.
// The turn is worked out from the time, not added up frame by frame, so one that was switched
// off for a while (far down the track) is at the very angle it would have reached when it is
// switched on again.
class rotateBall final : public Component {
    WOB_COMPONENT(rotateBall)
public:
    float speed = 200.0f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Serialize(Archive& ar) override { ar.Field("speed", speed); }

private:
    void Turn();

    Quaternion start_;      // the local rotation it woke with
    float startTime_ = 0;  // game time then
};

}  // namespace wob
