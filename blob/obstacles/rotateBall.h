#pragma once
#include "engine/core/Archive.h"
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"

namespace wob {

// Rolls its object about its own z axis, `speed` degrees per second of the game time it has run
// (enabled, its object active). The turn is worked out from that time, not added up frame by
// frame, so one switched off for a while by the run (far down the track) is put at the very
// angle it would have reached by `Skip`.
class rotateBall final : public Component {
    WOB_COMPONENT(rotateBall)
public:
    float speed = 200.0f;

    void Awake() override;
    void Update() override;
    // Counts `seconds` of game time it did not run as run, and turns at once.
    void Skip(double seconds);
    void Serialize(Archive& ar) override { ar.Field("speed", speed); }

private:
    void Turn();

    Quaternion start_;   // the local rotation it woke with
    double spun_ = 0.0;  // game time run since; frame times are floats, so this sum is exact
};

}  // namespace wob
