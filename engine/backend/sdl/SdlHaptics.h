#pragma once
#include <SDL.h>

#include <cstdint>

#include "engine/device/Haptics.h"

namespace wob {

// Haptic feedback on a desktop: rumble on a connected game controller, nothing without one.
class SdlHaptics final : public HapticsOutput {
public:
    struct Pattern {
        uint16_t low;   // strength of the heavy motor, 0..65535
        uint16_t high;  // strength of the light motor
        uint32_t milliseconds;
    };
    static Pattern PatternFor(HapticKind kind);

    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Play(HapticKind kind) override;
    // Controllers plugged in or pulled out while the game runs.
    void HandleEvent(const SDL_Event& event);
    bool HasController() const { return controller_ != nullptr; }

    // Makes the engine's haptics rumble through SDL; keeps the recorder (with a log line) when
    // SDL's controller support cannot start.
    static void Install(Engine& engine);
    static void Uninstall(Engine& engine);
    static void HandleEvent(Engine& engine, const SDL_Event& event);

private:
    void OpenFirstController();
    void Close();

    SDL_GameController* controller_ = nullptr;
    SDL_JoystickID controllerId_ = -1;
    bool started_ = false;
};

}  // namespace wob
