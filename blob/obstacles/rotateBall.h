#pragma once
#include <limits>

#include "engine/core/Archive.h"
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"

namespace wob {

// Rolls its object about its own z axis, `speed` degrees per second.
class rotateBall final : public Component {
    WOB_COMPONENT(rotateBall)
public:
    float speed = 200.0f;

    void Update() override;
    void Serialize(Archive& ar) override { ar.Field("speed", speed); }

private:
    // The last frame's turn, kept while the step's angle stays the same (a steady frame rate).
    float angle_ = std::numeric_limits<float>::quiet_NaN();
    Quaternion turn_ = Quaternion::identity;
};

}  // namespace wob
