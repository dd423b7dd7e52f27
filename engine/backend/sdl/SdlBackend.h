#pragma once
#include <memory>

#include "engine/backend/Backend.h"

namespace wob {

// A real window (SDL2 + OpenGL 3.3 core): events, pacing to the target frame rate, swap.
class SdlBackend final : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;
    const char* Name() const override { return "window"; }
    bool Open(Engine& engine, const BackendOptions& options) override;
    int Run(Engine& engine) override;

    // True when a display can be reached (without opening a window).
    static bool DisplayAvailable();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace wob
