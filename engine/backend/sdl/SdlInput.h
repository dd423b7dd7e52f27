#pragma once
#include <SDL.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace wob {

// Feeds the window's SDL events into the engine's `Input` state: mouse buttons and position,
// fingers, keys, game controllers (opened when SDL reports them added, before or during play). SDL gives window points with y down; `Input` wants drawable pixels with the
// origin at the bottom-left, so every position is scaled and flipped here.
class SdlInput final : public EngineService {
public:
    explicit SdlInput(Engine& engine);
    ~SdlInput() override;

    // The window whose events these are; its sizes are re-read every frame and on resizes.
    void SetWindow(SDL_Window* window);
    // Sizes without a window (tests): window points and drawable pixels.
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // Once per SDL event, in the order they arrive.
    void HandleEvent(const SDL_Event& event);
    // Once per frame, before its events are read.
    void NewFrame();

    // The game's key for an SDL key, `KeyCode::None` for keys the game does not read.
    static KeyCode ToKeyCode(SDL_Keycode key);
    // The engine's button and axis for SDL's, or Count for those the game does not read.
    static GamepadButton ToGamepadButton(Uint8 button);
    static GamepadAxis ToGamepadAxis(Uint8 axis);
    // A window point (y down) as an input position (drawable pixels, y up).
    Vector2 ToInputPosition(float windowX, float windowY) const;

private:
    void RefreshSizes();
    int FingerSlot(SDL_FingerID finger, bool create);
    void ReleaseEverything();

    SDL_Window* window_ = nullptr;
    int windowWidth_ = 540, windowHeight_ = 960;
    int drawableWidth_ = 540, drawableHeight_ = 960;
    struct FingerSlotState {
        SDL_FingerID sdlId = 0;
        Vector2 position;
        bool used = false;
    };
    std::vector<FingerSlotState> fingers_;  // index = the game's finger id
    bool mouseHeld_[5] = {};
    std::vector<KeyCode> keysHeld_;
    // The pad slot of each SDL joystick instance, and the controllers opened on "added".
    struct PadSlot {
        SDL_JoystickID instance = -1;
        SDL_GameController* controller = nullptr;
        bool used = false;
    };
    PadSlot pads_[4];
    // The pad slot of an SDL joystick instance (a new one when `create`), or -1.
    int PadSlotFor(SDL_JoystickID instance, bool create);
};

}  // namespace wob
