#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace wob {

// The chase camera: moves its own object smoothly towards the runner's camera anchor.
class CameraController final : public Component {
    WOB_COMPONENT(CameraController)
public:
    // Position follow rate per second.
    float velocity = 50.0f;
    // Rotation follow rate per second.
    float smoothRotate = 50.0f;
    // World-space offset from the anchor.
    Vector3 offset;

    bool ChaseEnable() const { return chaseEnable_; }
    void SetChaseEnable(bool enable) { chaseEnable_ = enable; }

    // One smoothing step towards `target`; nothing while chasing is off.
    void Chase(const Transform* target);
    // Straight to the target's pose.
    void ChaseImmediate(const Transform* target);

    void Serialize(Archive& ar) override;

private:
    bool chaseEnable_ = true;
};

}  // namespace wob
