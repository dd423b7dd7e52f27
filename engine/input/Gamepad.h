#pragma once

namespace wob {

// Buttons of a game controller by their place on the pad (South is A on an Xbox-style pad,
// Cross on a PlayStation one), as SDL's game controller interface names them.
enum class GamepadButton {
    South,
    East,
    West,
    North,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count,  // not a button: the number of buttons
};

// Sticks run -1..1 (x right, y down as the pad reports it); triggers 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

}  // namespace wob
