/*
 * Feeds hand-made SDL events to SdlInput and reads the outcome through Input, without a window or
 * a real device. Events are collected as they arrive and become visible to Input when the engine
 * runs a frame, so each test sends events, calls Frame and then checks. Positions are turned from
 * SDL's top-left origin into drawable pixels counted from the bottom left. Fingers, pads and keys
 * keep their state between frames until an up event, a removal or a loss of focus ends it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/backend/sdl/SdlInput.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace wob {
namespace {

// A 540×960 window on a 2× screen: drawable pixels are twice the window points.
class SdlInputTest : public ::testing::Test {
protected:
    // Window points come first, then drawable pixels. The ratio, 1080 / 540 = 2, scales mouse
    // positions.
    void SetUp() override { input.SetSizes(540, 960, 1080, 1920); }
    // SDL_Event is a union, so a motion must fill the motion member and a press or release the
    // button member. A press carries its own position, which moves the pointer without a motion
    // event.
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) {
            ev.motion.x = x;
            ev.motion.y = y;
        } else {
            ev.button.button = button;
            ev.button.x = x;
            ev.button.y = y;
        }
        input.HandleEvent(ev);
    }
    void Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = sym;
        ev.key.repeat = repeat ? 1 : 0;
        input.HandleEvent(ev);
    }
    // Finger positions are fractions of the window from 0 to 1, not points, with y growing
    // downward.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = x;
        ev.tfinger.y = y;
        input.HandleEvent(ev);
    }
    void Frame() { engine.Frame(1 / 60.f); }

    Engine engine;
    // Bound to the service owned by the engine, so engine has to stay declared above it.
    SdlInput& input = engine.Service<SdlInput>();
};

TEST_F(SdlInputTest, MouseIsInDrawablePixelsFromTheBottomLeft) {
    Mouse(SDL_MOUSEMOTION, 100, 200);
    Frame();
    EXPECT_EQ(Input::MousePosition().x, 200);
    // 200 points from the top are 400 pixels, which leaves 1520 from the bottom.
    EXPECT_EQ(Input::MousePosition().y, 1920 - 400);

    // A click quicker than a frame still reads as down and up in one frame.
    Mouse(SDL_MOUSEBUTTONDOWN, 0, 960);
    Mouse(SDL_MOUSEBUTTONUP, 0, 960);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition().x, 0);
    EXPECT_EQ(Input::MousePosition().y, 0);  // the bottom edge of the window

    Mouse(SDL_MOUSEBUTTONDOWN, 270, 0, SDL_BUTTON_RIGHT);
    Frame();
    // The right button is number 1 here, although SDL counts it as 3.
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition().y, 1920);
}

TEST_F(SdlInputTest, KeysMapToTheGameCodesAndRepeatsAreNotNewPresses) {
    struct Case {
        SDL_Keycode sym;
        KeyCode key;
    };
    // Both Return and keypad Enter give the same code, and a key without a code gives None.
    const Case cases[] = {
        {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_RIGHT, KeyCode::RightArrow}, {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow}, {SDLK_SPACE, KeyCode::Space},      {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_RETURN, KeyCode::Return},  {SDLK_KP_ENTER, KeyCode::Return},  {SDLK_F11, KeyCode::F11},
        {SDLK_a, KeyCode::A},            {SDLK_z, KeyCode::Z},              {SDLK_7, KeyCode::Alpha7},
        {SDLK_F1, KeyCode::F1},          {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlInput::ToKeyCode(c.sym), c.key) << SDL_GetKeyName(c.sym);

    Key(SDL_KEYDOWN, SDLK_SPACE);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    // A repeat leaves the key held but must not count as pressed again, or holding it would fire
    // an action over and over.
    Key(SDL_KEYDOWN, SDLK_SPACE, true);
    Key(SDL_KEYDOWN, SDLK_SPACE, true);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    Key(SDL_KEYUP, SDLK_SPACE);
    Key(SDL_KEYDOWN, SDLK_CAPSLOCK);  // a key the game does not read changes nothing
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::AnyKey());
}

TEST_F(SdlInputTest, FingersGetSmallIdsAndScreenPositions) {
    Finger(SDL_FINGERDOWN, 900001, 0.25f, 0.75f);
    Finger(SDL_FINGERDOWN, 42, 1.0f, 0.0f);
    Frame();
    // SDL's finger ids can be any number, so each finger gets the lowest free one in order of
    // touching. The first lands at x = 0.25 * 1080 = 270 and y = (1 - 0.75) * 1920 = 480.
    ASSERT_EQ(Input::TouchCount(), 2);
    Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    EXPECT_EQ(a.fingerId, 0);
    EXPECT_EQ(a.phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(a.position.x, 270);
    EXPECT_FLOAT_EQ(a.position.y, 480);
    EXPECT_EQ(b.fingerId, 1);
    EXPECT_FLOAT_EQ(b.position.x, 1080);
    EXPECT_FLOAT_EQ(b.position.y, 1920);

    Finger(SDL_FINGERMOTION, 900001, 0.5f, 0.75f);
    Finger(SDL_FINGERUP, 42, 1.0f, 0.0f);
    Frame();
    // A lifted finger is still listed in the frame that reports its end. The other one moved 0.25
    // of the width, which is 270 pixels.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 270);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

    // The lifted finger's number is free again for the next finger down.
    Finger(SDL_FINGERDOWN, 77, 0.0f, 1.0f);
    Finger(SDL_FINGERUP, 5555, 0.5f, 0.5f);  // a finger that went down before the game looked
    Frame();
    // The finger that stayed down and the new one make two, as the release of the unknown id adds
    // no touch.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(1).position.y, 0);
}

// Controller events of one joystick instance feed one pad slot; its removal disconnects it.
TEST_F(SdlInputTest, ControllerButtonsAndSticksFeedThePadAndRemovalLetsGo) {
    // Here which means the button or the axis, while the 7 written into each event is the joystick
    // instance. For a removal neither value nor which is used.
    auto controller = [&](Uint32 type, int value, Uint8 which) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_CONTROLLERAXISMOTION) {
            ev.caxis.which = 7;
            ev.caxis.axis = which;
            ev.caxis.value = static_cast<Sint16>(value);
        } else if (type == SDL_CONTROLLERDEVICEREMOVED) {
            ev.cdevice.which = 7;
        } else {
            ev.cbutton.which = 7;
            ev.cbutton.button = which;
        }
        input.HandleEvent(ev);
    };
    controller(SDL_CONTROLLERBUTTONDOWN, 0, SDL_CONTROLLER_BUTTON_A);
    controller(SDL_CONTROLLERBUTTONDOWN, 0, SDL_CONTROLLER_BUTTON_START);
    controller(SDL_CONTROLLERAXISMOTION, 32767, SDL_CONTROLLER_AXIS_LEFTX);
    Frame();
    // No device-added event was sent: the first input from an instance is enough to connect its
    // pad.
    EXPECT_TRUE(Input::GamepadConnected());
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::Start));
    // 32767 is the largest value SDL sends for an axis and maps to exactly 1.
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 1.0f);
    controller(SDL_CONTROLLERBUTTONUP, 0, SDL_CONTROLLER_BUTTON_A);
    Frame();
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::South));
    // Start and the stick are still held at this point, so the checks below show that removal
    // resets them without any release event.
    controller(SDL_CONTROLLERDEVICEREMOVED, 0, 0);
    Frame();
    EXPECT_FALSE(Input::GamepadConnected());
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::Start));
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
    EXPECT_EQ(SdlInput::ToGamepadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT), GamepadButton::DpadLeft);
    // Count stands for a button that has no counterpart.
    EXPECT_EQ(SdlInput::ToGamepadButton(SDL_CONTROLLER_BUTTON_GUIDE), GamepadButton::Count) << "not read by the game";
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfEverythingHeld) {
    Key(SDL_KEYDOWN, SDLK_LEFT);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    Frame();
    ASSERT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    ASSERT_TRUE(Input::GetMouseButton(0));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    // SDL puts all window changes under one event type, and this inner field tells which one it
    // is.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.HandleEvent(focus);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The canceled touch is reported for one frame so that a drag can end, and it is a Canceled
    // and not an Ended, so it need not be taken for a tap.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    // The key and the button stay released in the next frame, although no up event came for
    // either.
    EXPECT_FALSE(Input::AnyKey());
}

}  // namespace
}  // namespace wob
