/*
 * Turns a view of the road into pointer and key input once per frame. Each late update looks ahead
 * through the road sense, measures the blob's shape, has the lane planner choose a lane, slides a
 * commanded lane towards it and converts that into a mouse drag. The pressed button, the held
 * Space key and the commanded lane persist between frames, so each frame continues the last one's
 * gesture. Whenever the run is not being played, apart from the start screen, the input is let go.
 */
#include "run/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "blob/body/Blob.h"
#include "blob/body/BlobMuscle.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Shapes.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"
#include "run/track/Level.h"

namespace wob {

WOB_REGISTER(Autopilot);

namespace {
// Starts inverted, with lo above hi, so the first Add sets both ends and Empty holds until then.
struct Extent {
    float lo = std::numeric_limits<float>::max();
    float hi = -std::numeric_limits<float>::max();
    void Add(float x) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    bool Empty() const { return lo > hi; }
};

// Sideways extent of a collider in the runner's frame.
Extent Across(const Collider& collider, const Transform& runner) {
    Extent e;
    const WorldShape shape = collider.ComputeWorldShape();
    if (shape.kind == WorldShape::Kind::Sphere) {
        const float x = runner.InverseTransformPoint(shape.center).x;
        e.Add(x - shape.radius);
        e.Add(x + shape.radius);
        return e;
    }
    // Every shape but a sphere is measured by its eight box corners. The three low bits of i pick
    // the sign along each axis: i = 5 (binary 101) takes +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        Vector3 p = shape.center;
        p = p + shape.axis[0] * ((i & 1 ? 1.0f : -1.0f) * shape.extents.x);
        p = p + shape.axis[1] * ((i & 2 ? 1.0f : -1.0f) * shape.extents.y);
        p = p + shape.axis[2] * ((i & 4 ? 1.0f : -1.0f) * shape.extents.z);
        e.Add(runner.InverseTransformPoint(p).x);
    }
    return e;
}
}  // namespace

// Only the settings are stored; the held input, the commanded lane and the start wait are not.
void Autopilot::Serialize(Archive& ar) {
    ar.Field("seekHazards", seekHazards);
    ar.Field("lookAheadTime", lookAheadTime);
    ar.Field("minLookAhead", minLookAhead);
    ar.Field("steerSpeed", steerSpeed);
    ar.Field("startDelay", startDelay);
    ar.Field("anchor", anchor);
    ar.Field("trace", trace);
    ar.Field("jumps", jumps);
}

void Autopilot::Trace(const Character& runner, float runnerS, float lane) {
    const Blob* blob = runner.GetBlob();
    if (!blob) return;
    int parts = 0;
    std::string missing;
    for (const Ref<BlobMuscle>& part : blob->blobMuscles) {
        if (!part) continue;
        if (part->alive)
            ++parts;
        else
            missing += std::string(missing.empty() ? "" : ",") + EnumName(part->type);
    }
    // The counts start at -1, so the first call only records a baseline and logs nothing.
    if (parts != tracedParts_ || blob->currentSize != tracedSize_) {
        if (tracedParts_ >= 0)
            Log::Info("Autopilot: at " + std::to_string(runnerS) + " lane " + std::to_string(lane) + ": " +
                      std::to_string(parts) + " parts" + (missing.empty() ? "" : " (off: " + missing + ")") +
                      ", size " + std::to_string(blob->currentSize));
        tracedParts_ = parts;
        tracedSize_ = blob->currentSize;
    }
}

// Sideways values are taken in the runner's frame and then made relative to the head, so the
// planner can place the shape at any lane by adding the lane to it. Without a head or blob, the
// default shape is returned.
BodyShape Autopilot::MeasureBody(const Character& runner) {
    BodyShape shape;
    const Transform& frame = runner.transform();
    const Transform* head = runner.Head();
    const Blob* blob = runner.GetBlob();
    if (!head || !blob) return shape;
    const float headX = frame.InverseTransformPoint(head->Position()).x;
    const float headY = head->LocalPosition().y;
    float bottom = std::numeric_limits<float>::max();
    Extent any, centres;
    for (const Ref<BlobMuscle>& ref : blob->blobMuscles) {
        const BlobMuscle* part = ref.Get();
        if (!part || !part->alive) continue;
        const float centre = frame.InverseTransformPoint(part->transform().Position()).x - headX;
        centres.Add(centre);
        Extent own;
        if (const Collider* collider = part->GetComponent<Collider>()) {
            own = Across(*collider, frame);
            const Bounds b = collider->Bounds();
            bottom = std::min(bottom, frame.InverseTransformPoint(b.Min()).y - headY);
        }
        // A part without a collider counts as a point. headX is added back because `own` is in the
        // runner's frame and the lines below subtract it again.
        if (own.Empty()) own.Add(centre + headX);
        any.Add(own.lo - headX);
        any.Add(own.hi - headX);
        if (part->type == BlobType::Body) {
            shape.body = {own.lo - headX, own.hi - headX};
            shape.bodyCentre = centre;
        }
    }
    if (!any.Empty()) shape.any = {any.lo, any.hi};
    // When no attached part has a collider, the default bottom stays.
    if (bottom < std::numeric_limits<float>::max()) shape.bottom = bottom;
    if (!centres.Empty()) shape.centres = {centres.lo, centres.hi};
    return shape;
}

void Autopilot::LateUpdate() {
    Gameplay* run = Gameplay::Instance();
    Character* runner = run ? run->GetCharacter() : nullptr;
    Level* level = run ? run->GetLevel() : nullptr;
    if (!runner || !level) {
        Release();
        return;
    }
    const auto& key = run->stateManager.CurrentStateKey();
    if (key && key->Is(GameState::Init)) {
        // The start screen: a moment's look, then the start control. A long frame (the run's
        // scene loading, a slow first frame in a browser) counts as one ordinary frame, so the
        // start screen has come up before it is pressed.
        waited_ += std::min(Time::UnscaledDeltaTime(), LOOK_FRAME);
        // With the default 0.5 s and at most 1/30 s counted per frame, this takes about 15 frames
        // or more. Play is called again on each later frame while the state is still Init.
        if (waited_ >= startDelay) run->Play();
        return;
    }
    Transform* head = runner->Head();
    if (!run->IsPlaying() || run->Finished || !head) {
        // Landing or over: the player's hands are off too.
        Release();
        return;
    }

    const Blob* blob = runner->GetBlob();
    RoadSense::Options options;
    options.seekHazards = seekHazards;
    options.speed = run->Speed();
    options.dt = Time::DeltaTime();
    if (blob)
        for (const Ref<BlobMuscle>& part : blob->blobMuscles)
            if (part && !part->alive) options.partMissing = true;

    LaneQuery q;
    q.runnerS = level->GlobalTravelDistance();
    q.current = runner->transform().InverseTransformPoint(head->Position()).x;
    q.limit = std::max(runner->roadWith, 0.0f);
    q.speed = std::max(run->Speed(), 0.1f);
    q.steerSpeed = steerSpeed;
    // At speed 10 the defaults look 16 units ahead; at speed 5 the time gives only 8, so the
    // minimum of 14 applies.
    const float ahead = std::max(minLookAhead, q.speed * lookAheadTime);
    sense_.Look(*level, q.runnerS, 1.0f, ahead, options, sights_);
    // Measured once: nothing below moves the body before the jump's check reads it again.
    const BodyShape body = MeasureBody(*runner);
    chosen_ = ChooseLane(sights_, body, q);
    if (trace) Trace(*runner, q.runnerS, q.current);

    // The first command starts at the head's own place, so the drag does not begin with a leap to
    // the chosen lane.
    if (!commandSet_) {
        command_ = q.current;
        commandSet_ = true;
    }
    // At 12 units per second and a 1/60 s frame, the command moves at most 0.2 units.
    const float slide = steerSpeed * Time::DeltaTime();
    command_ += std::clamp(chosen_ - command_, -slide, slide);
    // Needed even though the chosen lane is within the limit: the command may have started from a
    // head outside it.
    command_ = std::clamp(command_, -q.limit, q.limit);
    Drive(*runner, command_);

    // A hazard it cannot steer round but can hop over: the jump key, as the player has it.
    if (spaceHeld_) {
        // Space goes up on the next playing frame, and that frame considers no new jump, so each
        // hop is a separate key press.
        Input::SetKey(KeyCode::Space, false);
        spaceHeld_ = false;
    } else if (jumps && !seekHazards && !runner->jumping) {
        JumpModel jump;
        jump.startVelocity = runner->startVelocity;
        jump.gravity = runner->gravity;
        // Given the chosen lane, not the commanded one, because the check works out the gradual
        // slide towards it itself.
        if (JumpNow(sights_, body, q, chosen_, jump)) {
            Input::SetKey(KeyCode::Space, true);
            spaceHeld_ = true;
        }
    }
}

// Finds the pointer position by measuring how far the drag value moves per pixel and solving for
// the wanted one. The first call after a release only presses at the anchor; dragging waits until
// the runner has registered the touch.
void Autopilot::Drive(Character& runner, float lane) {
    const float width = static_cast<float>(Screen::width);
    const float height = static_cast<float>(Screen::height);
    if (!pressed_) {
        pointer_ = Vector2(width * anchor.x, height * anchor.y);
        Input::SetMousePosition(pointer_);
        Input::SetMouseButton(0, true);
        pressed_ = true;
        return;
    }
    // The drag begins at the runner's next steering; until then there is nothing to move.
    if (!runner.isTouchDown) return;
    // The drag reads the scaled world x under the finger, relative to where the touch began.
    const float need = runner.touchPositionOrigin.x + (lane - runner.playerPositionOrigin.x);
    // Two samples 50 pixels apart give the slope. If they read 1.0 and 1.5, a pixel is worth 0.01,
    // so a need of 1.2 moves the pointer 20 pixels right.
    constexpr float PROBE = 50.0f;
    const float x0 = runner.DragX(Vector3(pointer_.x, pointer_.y, 0.0f));
    const float x1 = runner.DragX(Vector3(pointer_.x + PROBE, pointer_.y, 0.0f));
    const float perPixel = (x1 - x0) / PROBE;
    // Facing along the world's x, a sideways drag does not move the body: hold still.
    if (!std::isfinite(perPixel) || std::fabs(perPixel) < 1e-5f) return;
    const float x = pointer_.x + (need - x0) / perPixel;
    // On a screen 1000 pixels wide the pointer stays between 40 and 960.
    const float margin = width * 0.04f;
    if (!std::isfinite(x) || x < margin || x > width - margin) {
        // Off the screen's edge: lift the finger; the next touch starts from where the body is.
        Release();
        return;
    }
    pointer_.x = x;
    Input::SetMousePosition(pointer_);
}

// Lets go only of what this component pressed itself, so calling it on every idle frame sends
// nothing further.
void Autopilot::Release() {
    if (spaceHeld_) {
        Input::SetKey(KeyCode::Space, false);
        spaceHeld_ = false;
    }
    if (!pressed_) return;
    Input::SetMouseButton(0, false);
    pressed_ = false;
}

// No late update follows once disabled, so a button or key still down would otherwise stay held.
void Autopilot::OnDisable() { Release(); }

}  // namespace wob
