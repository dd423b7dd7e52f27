/*
 * Turns input events, fed at any time, into a picture that holds still for a whole frame. The
 * setters and AddTouch write the fed side of the per-engine state; BeginFrame carries it over to
 * the side the getters read and clears the one-frame edges. It must therefore run once per frame,
 * before game code reads input: a second run would wipe presses nobody has seen. Pads are stored
 * per slot and read merged as one. Invalid codes read as not held or zero, and feeding them logs a
 * warning.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/log/Log.h"
#include "engine/input/InputService.h"

namespace wob {
namespace {

// A button or key: what the current frame reads, and what was fed since.
struct Switch {
    bool held = false;
    bool down = false;
    bool up = false;
    // The feeding side: fedHeld is the latest state, the other two remember edges until Latch
    // takes them.
    bool fedHeld = false;
    bool fedPressed = false;
    bool fedReleased = false;

    // Only a change counts as an edge, so a repeated down, as from key repeat, is no new press.
    // Down then up between two frames sets both edges: the frame reads down and up true with held
    // false, so a quick tap is not lost.
    void Feed(bool isDown) {
        if (isDown && !fedHeld) fedPressed = true;
        if (!isDown && fedHeld) fedReleased = true;
        fedHeld = isDown;
    }
    void Latch() {
        held = fedHeld;
        down = fedPressed;
        up = fedReleased;
        // fedHeld stays, so a key kept down reads held in the next frame with down false.
        fedPressed = fedReleased = false;
    }
};

// A finger as fed: its latest position and the events not yet reported to a frame.
struct Finger {
    int id = 0;
    Vector2 position;
    Vector2 framePosition;  // where the last frame saw it
    // Stays true until a frame has reported Began.
    bool beganPending = true;
    bool moved = false;
    bool ended = false;
    bool canceled = false;
    int tapCount = 1;
};

struct Pad {
    bool connected = false;
    Switch buttons[static_cast<int>(GamepadButton::Count)];
    float axes[static_cast<int>(GamepadAxis::Count)] = {};
};

struct State {
    Switch mouse[Input::MOUSE_BUTTONS];
    Vector2 mousePosition;
    Vector2 fedMousePosition;
    Switch keys[static_cast<int>(KeyCode::Count)];
    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    Pad pads[Input::MAX_GAMEPADS];
    // The pads together, as the frame reads them.
    Switch padButtons[static_cast<int>(GamepadButton::Count)];
    float padAxes[static_cast<int>(GamepadAxis::Count)] = {};
    bool anyPad = false;
};

// Each engine reads its own input: what one engine's run was fed is gone with it.
const EngineLocal<State> inputState{"Input.state"};
State& S() { return inputState.Get(); }

// Whoever feeds input makes sure the current engine takes it in every frame.
void EnsureService() {
    if (Engine* e = Engine::TryCurrent()) e->Service<InputService>();
}

// These checks guard array indexing, as an enum argument may be cast from any integer.
bool ValidButton(int button) { return button >= 0 && button < Input::MOUSE_BUTTONS; }
bool ValidKey(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
bool ValidPad(int pad) { return pad >= 0 && pad < Input::MAX_GAMEPADS; }
bool ValidButton(GamepadButton b) { return b >= GamepadButton::South && b < GamepadButton::Count; }
bool ValidAxis(GamepadAxis a) { return a >= GamepadAxis::LeftX && a < GamepadAxis::Count; }

// Rescales what lies beyond the dead zone to start from zero, so a stick leaving it does not jump.
// With a dead zone of 0.2, say, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5 and full tilt still gives 1.
// Triggers are only clamped.
float DeadZoned(GamepadAxis axis, float v) {
    if (axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger) return std::clamp(v, 0.0f, 1.0f);
    v = std::clamp(v, -1.0f, 1.0f);
    const float size = std::fabs(v);
    if (size <= Input::GAMEPAD_DEAD_ZONE) return 0.0f;
    return (v > 0 ? 1.0f : -1.0f) * (size - Input::GAMEPAD_DEAD_ZONE) / (1.0f - Input::GAMEPAD_DEAD_ZONE);
}

// Skips fingers whose end is still waiting to be reported, so an id used again at once starts a
// new finger. The pointer is into the vector and holds only until `fingers` grows or shrinks.
Finger* LiveFinger(int id) {
    for (auto& f : S().fingers)
        if (f.id == id && !f.ended && !f.canceled) return &f;
    return nullptr;
}

}  // namespace

bool Input::GetMouseButton(int button) { return ValidButton(button) && S().mouse[button].held; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().mouse[button].down; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().mouse[button].up; }
Vector3 Input::MousePosition() { return {S().mousePosition.x, S().mousePosition.y, 0.0f}; }

int Input::TouchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= TouchCount()) {
        Log::Error("Input::GetTouch: index " + std::to_string(index) + " out of range (" +
                   std::to_string(TouchCount()) + " touches)");
        return {};
    }
    return S().touches[static_cast<size_t>(index)];
}

bool Input::GetKey(KeyCode key) { return ValidKey(key) && S().keys[static_cast<int>(key)].held; }
bool Input::GetKeyDown(KeyCode key) { return ValidKey(key) && S().keys[static_cast<int>(key)].down; }
bool Input::GetKeyUp(KeyCode key) { return ValidKey(key) && S().keys[static_cast<int>(key)].up; }

// A touch counts also in the frame that reports its end; pad buttons are not looked at.
bool Input::AnyKey() {
    for (const auto& k : S().keys)
        if (k.held) return true;
    for (const auto& b : S().mouse)
        if (b.held) return true;
    return !S().touches.empty();
}

bool Input::GamepadConnected() { return S().anyPad; }
bool Input::GetGamepadButton(GamepadButton b) { return ValidButton(b) && S().padButtons[static_cast<int>(b)].held; }
bool Input::GetGamepadButtonDown(GamepadButton b) { return ValidButton(b) && S().padButtons[static_cast<int>(b)].down; }
bool Input::GetGamepadButtonUp(GamepadButton b) { return ValidButton(b) && S().padButtons[static_cast<int>(b)].up; }
float Input::GetGamepadAxis(GamepadAxis a) { return ValidAxis(a) ? S().padAxes[static_cast<int>(a)] : 0.0f; }

void Input::BeginFrame() {
    State& s = S();
    for (auto& b : s.mouse) b.Latch();
    for (auto& k : s.keys) k.Latch();
    s.anyPad = false;
    for (const Pad& pad : s.pads) s.anyPad = s.anyPad || pad.connected;
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b) {
        Switch& all = s.padButtons[b];
        // Rebuilt from nothing each frame, as the merging below only adds.
        all = Switch{};
        for (Pad& pad : s.pads) {
            Switch& one = pad.buttons[b];
            // Disconnected pads are latched too, or the releases fed by a disconnect would not be
            // read.
            one.Latch();
            all.held = all.held || one.held;
            all.down = all.down || one.down;
            all.up = all.up || one.up;
        }
        // Let go on one pad while held on another is no release of the pads together.
        all.up = all.up && !all.held;
    }
    for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a) {
        // The stick pushed furthest wins with its sign kept: -0.8 on one pad beats 0.5 on another.
        // On a tie the lower slot's value stays.
        float best = 0.0f;
        for (const Pad& pad : s.pads)
            if (pad.connected && std::fabs(pad.axes[a]) > std::fabs(best)) best = pad.axes[a];
        s.padAxes[a] = DeadZoned(static_cast<GamepadAxis>(a), best);
    }
    s.mousePosition = s.fedMousePosition;

    s.touches.clear();
    // Each finger shows one phase per frame, and the order of the tests picks it: a pending Began
    // first, then an end, then movement.
    for (auto& f : s.fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.tapCount = f.tapCount;
        if (f.beganPending) {
            // A finger that went down and up between two frames still shows its Began first;
            // its end is reported in the next frame.
            t.phase = TouchPhase::Began;
            // Moves made before this frame are folded into the Began position, and no delta is
            // set.
            f.beganPending = false;
        } else if (f.canceled) {
            t.phase = TouchPhase::Canceled;
            t.deltaPosition = f.position - f.framePosition;
        } else if (f.ended) {
            t.phase = TouchPhase::Ended;
            t.deltaPosition = f.position - f.framePosition;
        } else if (f.moved) {
            t.phase = TouchPhase::Moved;
            t.deltaPosition = f.position - f.framePosition;
        } else {
            t.phase = TouchPhase::Stationary;
        }
        f.moved = false;
        // The next frame's delta is measured from here.
        f.framePosition = f.position;
        s.touches.push_back(t);
    }
    // Fingers whose end this frame reported are gone from the next one.
    s.fingers.erase(std::remove_if(s.fingers.begin(), s.fingers.end(),
                                   [&](const Finger& f) {
                                       if (!f.ended && !f.canceled) return false;
                                       for (const Touch& t : s.touches)
                                           if (t.fingerId == f.id &&
                                               (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled))
                                               return true;
                                       return false;
                                   }),
                    s.fingers.end());
}

void Input::Reset() { inputState.Reset(); }

void Input::SetMouseButton(int button, bool down) {
    EnsureService();
    if (!ValidButton(button)) {
        Log::Warning("Input::SetMouseButton: no mouse button " + std::to_string(button));
        return;
    }
    S().mouse[button].Feed(down);
}

void Input::SetMousePosition(Vector2 position) {
    EnsureService();
    S().fedMousePosition = position;
}

void Input::SetKey(KeyCode key, bool down) {
    EnsureService();
    if (!ValidKey(key)) {
        Log::Warning("Input::SetKey: not a key code " + std::to_string(static_cast<int>(key)));
        return;
    }
    S().keys[static_cast<int>(key)].Feed(down);
}

void Input::SetGamepadConnected(int pad, bool connected) {
    EnsureService();
    if (!ValidPad(pad)) {
        Log::Warning("Input::SetGamepadConnected: no pad slot " + std::to_string(pad));
        return;
    }
    Pad& p = S().pads[pad];
    if (!connected) {
        // Its held buttons read as let go in the next frame, like any release.
        for (Switch& b : p.buttons) b.Feed(false);
        // Zeroed so that a pad connected again does not start with its old tilt.
        for (float& a : p.axes) a = 0.0f;
    }
    p.connected = connected;
}

void Input::SetGamepadButton(int pad, GamepadButton button, bool down) {
    EnsureService();
    if (!ValidPad(pad) || !ValidButton(button)) {
        Log::Warning("Input::SetGamepadButton: no pad " + std::to_string(pad) + " button " +
                     std::to_string(static_cast<int>(button)));
        return;
    }
    Pad& p = S().pads[pad];
    // An event proves the pad is there, so no connect call has to come first.
    p.connected = true;
    p.buttons[static_cast<int>(button)].Feed(down);
}

void Input::SetGamepadAxis(int pad, GamepadAxis axis, float value) {
    EnsureService();
    if (!ValidPad(pad) || !ValidAxis(axis)) {
        Log::Warning("Input::SetGamepadAxis: no pad " + std::to_string(pad) + " axis " +
                     std::to_string(static_cast<int>(axis)));
        return;
    }
    Pad& p = S().pads[pad];
    p.connected = true;
    // Kept raw: BeginFrame compares the pads on raw values and applies the range and dead zone
    // afterwards.
    p.axes[static_cast<int>(axis)] = value;
}

// A finger is created by its first Began or Moved and only marked on Ended or Canceled; BeginFrame
// removes it after reporting the end.
void Input::AddTouch(int fingerId, Vector2 position, TouchPhase phase) {
    EnsureService();
    State& s = S();
    Finger* live = LiveFinger(fingerId);
    switch (phase) {
        case TouchPhase::Began:
        case TouchPhase::Moved:
            if (live) {
                // Once set, `moved` lasts until a frame reads it: going from x 10 to 12 and back
                // between frames gives Moved with a zero delta.
                live->moved = live->moved || !(live->position == position);
                live->position = position;
            } else {
                // A move of a finger we never saw go down counts as it going down.
                Finger f;
                f.id = fingerId;
                f.position = f.framePosition = position;
                s.fingers.push_back(f);
            }
            break;
        case TouchPhase::Stationary:
            // Nothing to store: BeginFrame reports Stationary by itself when no move was fed.
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // An end for an unknown or already ended finger is ignored, so one finger does not end
            // twice.
            if (!live) break;
            // The lift's own position counts, so the final delta covers the last stretch.
            live->position = position;
            if (phase == TouchPhase::Ended)
                live->ended = true;
            else
                live->canceled = true;
            break;
    }
}

}  // namespace wob
