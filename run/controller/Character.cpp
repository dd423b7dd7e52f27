#include "run/controller/Character.h"

#include <algorithm>

#include "app/SoundManager.h"
#include "blob/body/Blob.h"
#include "blob/body/BlobAnimator.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "progress/UserSettings.h"
#include "run/controller/Gameplay.h"
#include "run/track/Level.h"
#include "run/track/LevelPart.h"

namespace wob {

WOB_REGISTER(Character);

namespace {
// The primary pointer: the left mouse button, or else the first finger.
bool PointerHeld(Vector3& screen) {
    if (Input::GetMouseButton(0)) {
        screen = Input::MousePosition();
        return true;
    }
    if (Input::TouchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        screen = Vector3(touch.position.x, touch.position.y, 0.0f);
        return true;
    }
    return false;
}
}  // namespace

void Character::Serialize(Archive& ar) {
    ar.Field("head", head);
    ar.Field("flowCamera", flowCamera);
    ar.Field("swipeSpeed", swipeSpeed);
    ar.Field("startVelocity", startVelocity);
    ar.Field("gravity", gravity);
    ar.Field("radius", radius);
    ar.Field("mainCamera", mainCamera);
}

void Character::Init() {
    Blob = GetComponentInChildren<wob::Blob>(false);
    if (wob::Blob* body = Blob.Get())
        body->Init();
    else
        Log::Warning("Character '" + gameObject().Name() + "': no Blob below the runner; it runs without a body");
    Gameplay* run = Gameplay::Instance();
    roadWith = (run ? run->RoadWidth() : LevelPart::WIDTH) - RADIUS;
    jumping = false;
    steerSensitivity = UserSettings::SteerSensitivity();
}

void Character::MoveTo(const Vector3& position) { transform().SetPosition(position); }

void Character::Move() {
    Gameplay* run = Gameplay::Instance();
    Level* track = run ? run->GetLevel() : nullptr;
    LevelPart* part = track ? track->CurrentPart() : nullptr;
    inAirLine = part && part->IsAirLine();
}

float Character::DragX(const Vector3& screen) const {
    Camera* camera = mainCamera.Get();
    if (!camera) return 0.0f;
    return SidewaysOf(camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, TOUCH_DEPTH)));
}

float Character::SidewaysOf(const Vector3& world) const {
    // Measured across the runner, not along the world's x: on a road that has turned, the
    // world's x would drift under a still finger as the camera travels, and on a road along
    // the world's x a sideways drag would not steer at all. On a road along +z both agree.
    const Transform& self = transform();
    return Vector3::Dot(world - self.Position(), self.Right()) * DRAG_SCALE;
}

void Character::DoSwpie() {
    Transform* body = head.Get();
    touchPosition = Vector3(1, 1, 1);
    Vector3 screen;
    flag = PointerHeld(screen);
    // Without a camera there is no world point to read the drag from; the arrow keys still work.
    if (flag && mainCamera && body) {
        touchPosition = Vector3(screen.x, screen.y, TOUCH_DEPTH);
        const Vector3 w = mainCamera->ScreenToWorldPoint(touchPosition);
        const float x = SidewaysOf(w);
        float startOffset;
        if (!isTouchDown) {
            // A new touch starts a new relative drag from wherever the body is now.
            isTouchDown = true;
            touchPositionOrigin = Vector3(x, w.y, w.z);
            playerPositionOrigin = body->LocalPosition();
            startOffset = playerPositionOrigin.x;
        } else {
            startOffset = playerPositionOrigin.x;
        }
        num = Mathf::Clamp(startOffset + (x - touchPositionOrigin.x) * steerSensitivity, -roadWith, roadWith);
        const float h = body->LocalPosition().x;
        laneTime = h + (num - h) * Mathf::Clamp01(Time::SmoothDeltaTime() * FOLLOW_RATE);
    } else if (!flag) {
        isTouchDown = false;
    }

    // The keys are held to the road like the drag: a body steered off the edge would touch
    // nothing, miss the finish and still be carried to its end.
    if (Input::GetKey(KeyCode::LeftArrow)) laneTime -= Time::DeltaTime() * swipeSpeed * steerSensitivity;
    if (Input::GetKey(KeyCode::RightArrow)) laneTime += Time::DeltaTime() * swipeSpeed * steerSensitivity;
    // A game controller steers like the keys: the left stick as far as it is pushed, the pad's
    // arrows all the way.
    float pad = Input::GetGamepadAxis(GamepadAxis::LeftX);
    if (Input::GetGamepadButton(GamepadButton::DpadLeft)) pad -= 1.0f;
    if (Input::GetGamepadButton(GamepadButton::DpadRight)) pad += 1.0f;
    laneTime += Time::DeltaTime() * swipeSpeed * steerSensitivity * Mathf::Clamp(pad, -1.0f, 1.0f);
    laneTime = Mathf::Clamp(laneTime, -roadWith, roadWith);

    if (body) body->SetLocalPosition(Vector3(laneTime, headY, body->LocalPosition().z));

    jumpTime += Time::DeltaTime();
    if (jumpTime > jumpTotalTime) {
        jumpTime = jumpTotalTime;
        jumping = false;
    }
    if (Input::GetKeyDown(KeyCode::Space) || Input::GetGamepadButtonDown(GamepadButton::South)) Jump();
    // Applied to the head at the next frame's steering.
    headY = startVelocity * jumpTime - 0.5f * gravity * jumpTime * jumpTime;
}

void Character::Jump() {
    if (jumping) return;
    jumping = true;
    jumpTotalTime = gravity > 0.0f ? 2.0f * startVelocity / gravity : 0.0f;
    jumpTime = 0.0f;
    if (!SoundManager::IsShuttingDown())
        if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySFX(JUMP_SOUND, JUMP_VOLUME);
}

void Character::Trigger(const char* name) {
    wob::Blob* body = Blob.Get();
    if (!body) return;
    if (BlobAnimator* animator = body->Animator()) animator->SetTrigger(name);
}

void Character::WarmUp() { Trigger("idle"); }
void Character::Play() {
    // A change made in the settings before the start counts from the first step.
    steerSensitivity = UserSettings::SteerSensitivity();
    Trigger("run");
}
void Character::Lose() { Trigger("dead"); }

}  // namespace wob
