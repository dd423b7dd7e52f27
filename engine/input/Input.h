#pragma once
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace wob {

// The input state of the current frame: mouse buttons and position, touches and keys.
//
// Two sides. The feeding side (the window backend, or a test) reports what happened at any
// time between frames; nothing of it is visible yet. `BeginFrame()` — run by `InputService`
// in the input phase of every frame — takes it in, so that every component sees the same
// state for the whole frame, and "went down" / "went up" hold for exactly one frame. A press
// and a release that both arrive before one frame read as down and up in that frame.
//
// Positions are window pixels with the origin at the bottom-left corner of the window and y
// up (the backend flips its top-left window coordinates).
class Input {
public:
    // Mouse buttons: 0 left (the primary pointer), 1 right, 2 middle.
    static constexpr int MOUSE_BUTTONS = 5;
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // z is always 0.
    static Vector3 MousePosition();

    static int TouchCount();
    // Touches in the order the fingers went down. An index out of range logs and gives a
    // default touch.
    static Touch GetTouch(int index);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();

    // Game controllers, all connected pads read as one: a button is held while it is held on
    // any pad, an axis reads the pad that pushes it furthest. Sticks have a dead zone
    // (`GAMEPAD_DEAD_ZONE`, rescaled so the reading still reaches 1).
    static constexpr int MAX_GAMEPADS = 4;
    static constexpr float GAMEPAD_DEAD_ZONE = 0.2f;
    static bool GamepadConnected();
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);
    static float GetGamepadAxis(GamepadAxis axis);

    // Takes in what was fed since the last call. The input service calls it once per frame.
    static void BeginFrame();
    // Forgets everything the current engine was fed and reads (a new engine starts from a
    // still input of its own).
    static void Reset();

    // ---- feeding (window backend, tests) ----
    static void SetMouseButton(int button, bool down);
    static void SetMousePosition(Vector2 position);
    static void SetKey(KeyCode key, bool down);
    // Pads by slot 0..MAX_GAMEPADS-1. Disconnecting a pad releases its buttons and centres its
    // axes; feeding a button or an axis of a slot marks that pad connected.
    static void SetGamepadConnected(int pad, bool connected);
    static void SetGamepadButton(int pad, GamepadButton button, bool down);
    static void SetGamepadAxis(int pad, GamepadAxis axis, float value);
    // A finger event: Began puts a finger down, Moved moves it, Ended lifts it, Canceled drops
    // it, Stationary only updates nothing (it is what an unmoved finger reads as).
    static void AddTouch(int fingerId, Vector2 position, TouchPhase phase);
};

}  // namespace wob
