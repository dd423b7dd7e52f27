#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "run/RunController.h"

namespace wob {

class Blob;
class Camera;

// The runner. The level sets its own position and rotation from the distance travelled; its
// child `head` carries the blob and takes the player's steering (local x: the sideways offset
// from the road's centre; local y: the height of a jump). A second child, `flowCamera`, is the
// pose the chase camera follows.
class Character final : public Component, public Steerable {
    WOB_COMPONENT(Character)
public:
    // Margin kept between the blob and the road's edge.
    static constexpr float RADIUS = 0.2f;
    // The drag is read at this depth in front of the camera, and its motion across the runner
    // is scaled by DRAG_SCALE.
    static constexpr float TOUCH_DEPTH = 5.5f;
    static constexpr float DRAG_SCALE = 2.2f;
    // Per-second rate at which the body follows the drag's target.
    static constexpr float FOLLOW_RATE = 45.0f;
    static constexpr const char* JUMP_SOUND = "DM-CGS-47";
    static constexpr float JUMP_VOLUME = 0.6f;

    Ref<Transform> head;
    Ref<Transform> flowCamera;
    // Sideways speed of the arrow keys, units per second.
    float swipeSpeed = 10.0f;
    // The player's steering sensitivity (a factor on the drag and the keys), read at Init and Play.
    float steerSensitivity = 1.0f;
    float startVelocity = 5.0f;
    float gravity = 9.8f;
    float radius = 0.3f;
    // Turns pointer positions into world positions.
    Ref<Camera> mainCamera;
    // The body, found among the children at Init.
    Ref<wob::Blob> Blob;
    bool pressed = false;
    // A drag is in progress.
    bool isTouchDown = false;
    // The pointer is held in this frame.
    bool flag = false;
    bool jumping = false;
    float headY = 0.0f;
    float jumpTime = 0.0f;
    float jumpTotalTime = 0.0f;
    // Current sideways offset of the head.
    float laneTime = 0.0f;
    // Target sideways offset of the drag.
    float num = 0.0f;
    // Limit of the sideways offset.
    float roadWith = 0.0f;
    Vector3 touchPosition;
    // Where the drag started: its scaled sideways place, and the world point's height and depth.
    Vector3 touchPositionOrigin;
    // The head's local position when the drag started.
    Vector3 playerPositionOrigin;
    bool inAirLine = false;

    Transform* Head() const { return head.Get(); }
    Transform* FlowCamera() const { return flowCamera.Get(); }
    wob::Blob* GetBlob() const { return Blob.Get(); }

    // Finds the blob, sets it up, and takes the road's width.
    void Init();
    void MoveTo(const Vector3& position);
    void MoveTo(float x, float y, float z) { MoveTo(Vector3(x, y, z)); }
    void Move();
    void DoFrame() { Move(); }
    // Steering from the drag and the arrow keys, and the jump's height. Once per frame.
    void DoSwpie() override;
    // Ignored while a jump is running.
    void Jump();
    void WarmUp();
    void Play();
    void Lose();

    // The sideways place (already scaled by DRAG_SCALE) that the drag reads for a pointer at
    // `screen`, and for a world point.
    float DragX(const Vector3& screen) const;
    float SidewaysOf(const Vector3& world) const;

    void Serialize(Archive& ar) override;

private:
    void Trigger(const char* name);
};

}  // namespace wob
