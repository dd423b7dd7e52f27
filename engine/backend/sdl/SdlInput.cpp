/*
 * Translates SDL mouse, touch, key and gamepad events into calls on the engine's Input. Positions
 * are converted from window units to drawable pixels with y counted upward, using sizes refreshed
 * after each frame and on resize events. Fingers and gamepads get small stable slot numbers in
 * place of SDL's ids. What is held down is also tracked here, so that losing focus can release it.
 */
#include "engine/backend/sdl/SdlInput.h"

#include <algorithm>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/log/Log.h"

namespace wob {

namespace {
const bool registered = SdlBackend::RegisterModule("input", [](SdlBackend& backend, Engine& engine) {
    engine.Service<SdlInput>().SetWindow(backend.Window());
    // The engine may be gone before the window closes (it then took its services along).
    auto live = [&engine] { return Engine::TryCurrent() == &engine ? engine.FindService<SdlInput>() : nullptr; };
    backend.OnEvent([live](const SDL_Event& event) {
        if (SdlInput* input = live()) input->HandleEvent(event);
    });
    // Sizes follow the window for the next frame's events; resizes are also caught as events.
    backend.OnAfterFrame([live] {
        if (SdlInput* input = live()) input->NewFrame();
    });
    backend.OnClose([live] {
        if (SdlInput* input = live()) input->SetWindow(nullptr);
    });
});

// SDL numbers the middle button before the right one, while the game has right as 1 and middle as
// 2. Results stay within 0..4, the range ReleaseEverything walks in mouseHeld_; -1 marks a button
// to ignore.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}
}  // namespace

SdlInput::SdlInput(Engine& engine) { engine.Service<InputService>(); }

// A null window keeps the last known sizes and stops further queries, which the close handler
// relies on before the window is destroyed.
void SdlInput::SetWindow(SDL_Window* window) {
    window_ = window;
    RefreshSizes();
}

// Each pair is taken only when both values are positive, so this never stores a zero that
// ToInputPosition would divide by.
void SdlInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    if (windowWidth > 0 && windowHeight > 0) {
        windowWidth_ = windowWidth;
        windowHeight_ = windowHeight;
    }
    if (drawableWidth > 0 && drawableHeight > 0) {
        drawableWidth_ = drawableWidth;
        drawableHeight_ = drawableHeight;
    }
}

void SdlInput::RefreshSizes() {
    if (!window_) return;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (dw <= 0 || dh <= 0) {  // not a GL window: drawable pixels are window points
        dw = ww;
        dh = wh;
    }
    SetSizes(ww, wh, dw, dh);  // a minimised window's 0×0 keeps the last real size
}

void SdlInput::NewFrame() { RefreshSizes(); }

// With a window of 800×600 and a drawable of 1600×1200, the point (100, 50) becomes (200, 1100):
// doubled, then y measured from the bottom edge.
Vector2 SdlInput::ToInputPosition(float windowX, float windowY) const {
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    return {windowX * sx, static_cast<float>(drawableHeight_) - windowY * sy};
}

KeyCode SdlInput::ToKeyCode(SDL_Keycode key) {
    // Letters, digits and function keys are consecutive in SDL, and this arithmetic needs KeyCode
    // to list them consecutively too: SDLK_c is KeyCode::A plus 2. Keypad digits have codes of
    // their own and end as None.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        // Android's back button arrives as AC Back; the game reads it as Escape.
        case SDLK_AC_BACK: return KeyCode::Escape;
        default: return KeyCode::None;
    }
}

// Returns the slot of a finger, or -1 if it has none and create is false. With fingers in slots 0
// and 1, lifting the first frees 0 for the next finger while the other keeps 1. All slots are
// searched for the finger before a free one is taken; otherwise the finger in slot 1 would be
// given 0 as well.
int SdlInput::FingerSlot(SDL_FingerID finger, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].used && fingers_[i].sdlId == finger) return static_cast<int>(i);
    if (!create) return -1;
    // The game numbers fingers from 0 and reuses a number once its finger is lifted, as
    // phones do; SDL's ids are large and device-specific.
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (!fingers_[i].used) {
            fingers_[i] = {finger, {}, true};
            return static_cast<int>(i);
        }
    fingers_.push_back({finger, {}, true});
    return static_cast<int>(fingers_.size() - 1);
}

void SdlInput::ReleaseEverything() {
    // Keys and buttons held while the window lost focus never send their release to us.
    for (int b = 0; b < 5; ++b)
        if (mouseHeld_[b]) {
            Input::SetMouseButton(b, false);
            mouseHeld_[b] = false;
        }
    // keysHeld_ holds the translated codes, so they can be released without the SDL events that
    // set them.
    for (KeyCode k : keysHeld_) Input::SetKey(k, false);
    keysHeld_.clear();
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].used) {
            // The touch ends at the last position HandleEvent stored, since no event supplies one
            // here.
            Input::AddTouch(static_cast<int>(i), fingers_[i].position, TouchPhase::Canceled);
            fingers_[i].used = false;
        }
}

SdlInput::~SdlInput() {
    for (PadSlot& pad : pads_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
}

// Buttons are mapped by their place on the pad, not their letter. Count stands for a button the
// game does not know, and HandleEvent drops it; ToGamepadAxis does the same for axes.
GamepadButton SdlInput::ToGamepadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
        default: return GamepadButton::Count;
    }
}

GamepadAxis SdlInput::ToGamepadAxis(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
        default: return GamepadAxis::Count;
    }
}

// Finds or claims one of four slots for a joystick instance. A pad keeps its slot until it is
// removed, so unplugging the pad in slot 0 does not renumber the one in slot 1, and the next new
// pad gets 0.
int SdlInput::PadSlotFor(SDL_JoystickID instance, bool create) {
    for (int i = 0; i < 4; ++i)
        if (pads_[i].used && pads_[i].instance == instance) return i;
    if (!create) return -1;
    for (int i = 0; i < 4; ++i)
        if (!pads_[i].used) {
            // The slot is claimed without a controller handle, because a button or axis event may
            // be what claims it. A later device-added event finds the same slot and fills in the
            // handle.
            pads_[i] = PadSlot{instance, nullptr, true};
            return i;
        }
    return -1;  // a fifth pad at once: the game reads four
}

void SdlInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here; every later event names the joystick instance.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (!controller) {
                Log::Warning(std::string("A game controller was plugged in but cannot be opened: ") + SDL_GetError());
                break;
            }
            const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            const int slot = PadSlotFor(instance, true);
            if (slot < 0 || pads_[slot].controller) {
                // SDL counts opens of the same device, so closing here only takes back the open
                // above and leaves a handle already stored in the slot valid.
                SDL_GameControllerClose(controller);  // already open, or no slot left
                break;
            }
            pads_[slot].controller = controller;
            Input::SetGamepadConnected(slot, true);
            const char* name = SDL_GameControllerName(controller);
            Log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Looks up without creating, so removing a pad that never got a slot does not claim
            // one.
            const int slot = PadSlotFor(event.cdevice.which, false);
            if (slot < 0) break;
            if (pads_[slot].controller) SDL_GameControllerClose(pads_[slot].controller);
            // Clearing comes after the close, which still needs the handle, and frees the slot for
            // another pad.
            pads_[slot] = PadSlot{};
            Input::SetGamepadConnected(slot, false);
            Log::Info("Game controller disconnected");
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const GamepadButton b = ToGamepadButton(event.cbutton.button);
            const int slot = PadSlotFor(event.cbutton.which, true);
            if (b == GamepadButton::Count || slot < 0) break;
            Input::SetGamepadButton(slot, b, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const GamepadAxis a = ToGamepadAxis(event.caxis.axis);
            const int slot = PadSlotFor(event.caxis.which, true);
            if (a == GamepadAxis::Count || slot < 0) break;
            // Full deflection of 32767 gives 1, and -32768 lands just below -1. The sign stays as
            // SDL reports it, with stick y growing downward.
            Input::SetGamepadAxis(slot, a, static_cast<float>(event.caxis.value) / 32767.0f);
            break;
        }
        case SDL_MOUSEMOTION:
            Input::SetMousePosition(ToInputPosition(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int b = MouseButtonIndex(event.button.button);
            if (b < 0) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // The button event carries its own position, set before the button changes so that a
            // click without a preceding motion lands in the right place.
            Input::SetMousePosition(ToInputPosition(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            Input::SetMouseButton(b, down);
            // Remembered so that ReleaseEverything sends a release only for buttons that are down.
            mouseHeld_[b] = down;
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = event.type == SDL_FINGERDOWN;
            // Down and motion may claim a slot, but a lift only looks one up, so an unknown finger
            // does not start a touch by ending it.
            const int id = FingerSlot(event.tfinger.fingerId, event.type != SDL_FINGERUP);
            if (id < 0) break;  // the lift of a finger that went down before we looked
            // Finger coordinates are 0..1 across the window, y down.
            const Vector2 pos(event.tfinger.x * static_cast<float>(drawableWidth_),
                              (1.0f - event.tfinger.y) * static_cast<float>(drawableHeight_));
            const TouchPhase phase = down ? TouchPhase::Began
                                     : event.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
            // On a 1600×1200 drawable, a finger at (0.25, 0.25) is reported at (400, 900).
            Input::AddTouch(id, pos, phase);
            fingers_[static_cast<size_t>(id)].position = pos;
            // Freed only after the Ended touch has been sent under this number; the next finger
            // down may reuse it.
            if (event.type == SDL_FINGERUP) fingers_[static_cast<size_t>(id)].used = false;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) break;  // a held key is one press, however long
            const KeyCode k = ToKeyCode(event.key.keysym.sym);
            if (k == KeyCode::None) break;
            const bool down = event.type == SDL_KEYDOWN;
            Input::SetKey(k, down);
            if (down) {
                // Two SDL keys can share one code, as Return and keypad Enter do, so the check
                // keeps each code in the list once.
                if (std::find(keysHeld_.begin(), keysHeld_.end(), k) == keysHeld_.end()) keysHeld_.push_back(k);
            } else {
                std::erase(keysHeld_, k);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            // Sizes are refreshed at once, so that later events in the same batch are already
            // converted with the new scale.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
                RefreshSizes();
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                ReleaseEverything();
            break;
        default:
            break;
    }
}

}  // namespace wob
