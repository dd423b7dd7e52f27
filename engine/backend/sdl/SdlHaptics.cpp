/*
 * Plays haptic pulses as rumble on one game controller. Install hands an SdlHaptics to the
 * engine's Haptics service, Play turns a kind into motor strengths and a duration, and device
 * events keep the held controller current. The controller pointer and its instance id are set and
 * cleared together, and while there is none, pulses are dropped.
 */
#include "engine/backend/sdl/SdlHaptics.h"

#include <memory>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/log/Log.h"

namespace wob {

namespace {
const bool registered = SdlBackend::RegisterModule("haptics", [](SdlBackend& backend, Engine& engine) {
    SdlHaptics::Install(engine);
    auto live = [&engine] { return Engine::TryCurrent() == &engine; };
    backend.OnEvent([&engine, live](const SDL_Event& event) {
        if (live()) SdlHaptics::HandleEvent(engine, event);
    });
    backend.OnClose([&engine, live] {
        if (live()) SdlHaptics::Uninstall(engine);
    });
});
}  // namespace

SdlHaptics::Pattern SdlHaptics::PatternFor(HapticKind kind) {
    // Short and light for the many small events, long and heavy for the ends of a run.
    switch (kind) {
        // Strengths are fractions of 0xFFFF: Success, with 0x6000 and 0xA000, runs the heavy motor
        // at about three eighths and the light one at about five eighths.
        case HapticKind::Light: return {0x1800, 0x5000, 40};
        case HapticKind::Selection: return {0x0000, 0x7000, 25};
        case HapticKind::Success: return {0x6000, 0xA000, 180};
        case HapticKind::Failure: return {0xFFFF, 0x9000, 350};
    }
    return {0, 0, 0};
}

SdlHaptics::SdlHaptics() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("Game controllers are unavailable, haptics stay off: ") + SDL_GetError());
        return;
    }
    // Records that this object holds a reference to SDL's controller subsystem, which the
    // destructor must give back exactly once.
    started_ = true;
    OpenFirstController();
}

SdlHaptics::~SdlHaptics() {
    // The controller has to be closed while its subsystem is still running.
    Close();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Does nothing while a controller is held, so plugging in a second one never replaces the first,
// even if only the second can rumble.
void SdlHaptics::OpenFirstController() {
    if (!started_ || controller_) return;
    const int count = SDL_NumJoysticks();
    SDL_GameController* fallback = nullptr;
    for (int i = 0; i < count; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        // Prefer a controller that can rumble; keep the first one otherwise.
        if (SDL_GameControllerHasRumble(c)) {
            // With a pad that cannot rumble at index 0 and one that can at index 1, the first is
            // kept as fallback, then closed here in favour of the second.
            if (fallback) SDL_GameControllerClose(fallback);
            fallback = c;
            break;
        }
        if (!fallback)
            fallback = c;
        else
            SDL_GameControllerClose(c);
    }
    if (!fallback) return;
    controller_ = fallback;
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    const char* name = SDL_GameControllerName(controller_);
    Log::Info(std::string("Haptics through the game controller ") + (name ? name : "(unnamed)"));
}

void SdlHaptics::Close() {
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    // SDL gives no device the instance id -1, so later removal events do not match.
    controllerId_ = -1;
}

void SdlHaptics::Play(HapticKind kind) {
    if (!controller_) return;
    const Pattern p = PatternFor(kind);
    // A controller without motors says no; that is not worth a log line per pulse.
    SDL_GameControllerRumble(controller_, p.low, p.high, p.milliseconds);
}

void SdlHaptics::HandleEvent(const SDL_Event& event) {
    if (!started_) return;
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        OpenFirstController();
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && event.cdevice.which == controllerId_) {
        // Close comes first, because OpenFirstController returns at once while controller_ is set.
        Close();
        OpenFirstController();
    }
}

void SdlHaptics::Install(Engine& engine) {
    auto output = std::make_unique<SdlHaptics>();
    if (!output->started_) return;  // the recorder stays; the warning is logged
    engine.Service<Haptics>().SetOutput(std::move(output));
}

void SdlHaptics::Uninstall(Engine& engine) {
    if (Haptics* haptics = engine.FindService<Haptics>())
        if (dynamic_cast<SdlHaptics*>(&haptics->Output())) haptics->SetOutput(nullptr);
}

void SdlHaptics::HandleEvent(Engine& engine, const SDL_Event& event) {
    if (Haptics* haptics = engine.FindService<Haptics>())
        if (auto* sdl = dynamic_cast<SdlHaptics*>(&haptics->Output())) sdl->HandleEvent(event);
}

}  // namespace wob
