#pragma once
#include "engine/core/Component.h"

namespace wob {

// Turns its object about its own up axis, in real time, so a model on show keeps turning while
// the game is paused. `tilt` leans it towards the viewer (degrees about x) so the top shows too.
class Turntable final : public Component {
    WOB_COMPONENT(Turntable)
public:
    float degreesPerSecond = 45.0f;
    float tilt = 0.0f;

    void Update() override;
    void Serialize(Archive& ar) override;

private:
    float angle_ = 180.0f;
};

}  // namespace wob
