#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/core/Id.h"

union SDL_Event;
struct SDL_Window;

namespace wob {

using HandlerId = Id<struct WindowHandlerKind>;
class GlRenderer;

// A real window (SDL2 + OpenGL 3.3 core): events, the renderer, pacing to the target frame
// rate, swap, and a screenshot after the last frame.
//
// Other window-side modules (input, sound, haptics, the debug overlay) plug in without touching
// the loop: a module registers an installer once (`RegisterModule`, e.g. from a static in its
// .cpp); every backend that opens calls each installer, which then hooks the stages it needs.
// A frame runs: read events (the window's own handling, then every `OnEvent` handler), every
// `OnBeforeFrame` handler, `Engine::Frame` (which renders the cameras and the interface, then
// the debug phase), every `OnAfterFrame` handler, the screenshot if due, the buffer swap.
class SdlBackend final : public Backend {
public:
    using Installer = std::function<void(SdlBackend& backend, Engine& engine)>;
    using EventHandler = std::function<void(const SDL_Event& event)>;
    using FrameHandler = std::function<void()>;

    SdlBackend();
    ~SdlBackend() override;
    const char* Name() const override { return "window"; }
    bool Open(Engine& engine, const BackendOptions& options) override;
    // The window, its GL context and the start picture; `Open` does this itself when it was not
    // done before.
    bool ShowStartPicture(const BackendOptions& options) override;
    int Run(Engine& engine, const Finish& finish) override;

    // One frame of the loop above (tests and benchmarks step it themselves). False once the
    // game asked to quit or the window was closed.
    bool RunFrame(Engine& engine);
    // The loop of `Run`, one call per frame, so that a host that owns the loop (a browser's
    // animation frames) can drive it: `BeginLoop` once, `Step` each frame until it returns
    // false (the game quit, the window closed or the frame budget ran out), then `EndLoop`,
    // which shuts the engine down, closes the window and returns `Run`'s exit code. A step
    // runs the frame, takes the closing screenshot when due, swaps and paces to the target
    // frame rate.
    void BeginLoop();
    bool Step(Engine& engine);
    int EndLoop(Engine& engine);
    // Shows the frame `RunFrame` drew (`Run` does this after each frame and its screenshot).
    void SwapBuffers();
    // The last rendered frame as RGBA rows, top row first. Empty before the first frame.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // Writes the last rendered frame as a PNG; false (logged) when the file cannot be written.
    bool SaveScreenshot(const std::string& path);
    // Desktop fullscreen on or off (F11 and Alt+Enter do this too).
    void SetFullscreen(bool on);
    bool IsFullscreen() const;

    static bool RegisterModule(const std::string& name, Installer installer);
    HandlerId OnEvent(EventHandler handler);
    HandlerId OnBeforeFrame(FrameHandler handler);
    HandlerId OnAfterFrame(FrameHandler handler);
    // Runs before the GL context and the window are destroyed.
    HandlerId OnClose(FrameHandler handler);
    void RemoveHandler(HandlerId id);

    SDL_Window* Window() const;
    // The OpenGL drawing (its counts of the last frame); null before `Open`.
    const GlRenderer* Renderer() const;
    void* GlContext() const;
    // Drawable size in pixels (larger than the window's size in points on high-DPI screens).
    int DrawableWidth() const;
    int DrawableHeight() const;

    // True when a display can be reached (without opening a window).
    static bool DisplayAvailable();

private:
    struct State;
    void HandleWindowEvent(Engine& engine, const SDL_Event& ev);
    void UpdateDrawableSize();
    // Puts kernels on the GPU as `BackendOptions::compute` asks and the context allows.
    void InstallCompute(Engine& engine);
    void SetPaused(Engine& engine, bool minimised, bool focused);
    void Close();
    static double Seconds();
    std::unique_ptr<State> state_;
};

}  // namespace wob
