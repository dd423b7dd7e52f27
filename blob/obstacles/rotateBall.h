#pragma once
#include "engine/core/Archive.h"
#include "engine/core/Component.h"

namespace wob {

// Rolls its object about its own z axis, `speed` degrees per second.
class rotateBall final : public Component {
    WOB_COMPONENT(rotateBall)
public:
    float speed = 200.0f;

    void Update() override;
    void Serialize(Archive& ar) override { ar.Field("speed", speed); }
};

}  // namespace wob
