#pragma once
#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"

namespace wob {

// Breathes its object's scale between its own and `scale` times it, forever, in real time, so
// a prompt keeps inviting the player even while the game is paused beneath it.
class Pulse final : public Component {
    WOB_COMPONENT(Pulse)
public:
    float scale = 1.08f;
    // Seconds from one end of the breath to the other.
    float period = 0.7f;

    void OnEnable() override;
    void OnDisable() override;
    void Serialize(Archive& ar) override;

private:
    TweenHandle tween_;
    Vector3 rest_{1, 1, 1};
};

}  // namespace wob
