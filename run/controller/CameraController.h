#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace wob {

class Camera;

// The chase camera: moves its own object smoothly towards the runner's camera anchor.
//
// A narrow (portrait) window sees less of the road from the anchor than a wide one, so the
// camera backs away along the anchor's view until `frameHalfWidth` world units either side of
// the runner fit across the picture. Backing away, not widening the view, keeps the drag's feel
// (the pointer's world point at a fixed depth) the same at every window shape.
class CameraController final : public Component {
    WOB_COMPONENT(CameraController)
public:
    // Position follow rate per second.
    float velocity = 50.0f;
    // Rotation follow rate per second.
    float smoothRotate = 50.0f;
    // World-space offset from the anchor.
    Vector3 offset;
    // Half the width, at the runner, that must stay in the picture (0: no framing).
    float frameHalfWidth = 0.0f;
    // How far in front of the anchor, along its view, the runner is.
    float frameDepth = 8.0f;

    // How far the camera stands back from the anchor along its view for the current window.
    float FramingDistance() const;
    // How far `camera` must back away along its view so that `halfWidth` units either side of
    // a point `depth` in front of it fit across its picture (0 when they already do).
    static float BackOff(const Camera& camera, float halfWidth, float depth);

    bool ChaseEnable() const { return chaseEnable_; }
    void SetChaseEnable(bool enable) { chaseEnable_ = enable; }

    // One smoothing step towards `target`; nothing while chasing is off.
    void Chase(const Transform* target);
    // Straight to the target's pose.
    void ChaseImmediate(const Transform* target);

    void Serialize(Archive& ar) override;

private:
    // The anchor's position, backed away for the window's shape, plus `offset`.
    Vector3 Goal(const Transform& target) const;

    bool chaseEnable_ = true;
};

}  // namespace wob
