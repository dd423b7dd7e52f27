#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include "engine/backend/sdl/Gl.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#ifdef __linux__
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#ifndef __EMSCRIPTEN__
#include "engine/backend/sdl/GlCompute.h"
#endif
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/backend/sdl/GlShaders.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/device/Screen.h"
#include "engine/render/Compute.h"
#include "engine/render/Graphics.h"

namespace wob {

namespace {

// When a module's handler runs: on each window event, before or after each frame, at close.
enum class HandlerStage { Event, BeforeFrame, AfterFrame, Close };

struct Handler {
    HandlerId id;
    HandlerStage stage;
    SdlBackend::EventHandler onEvent;
    SdlBackend::FrameHandler onFrame;
};

std::vector<std::pair<std::string, SdlBackend::Installer>>& Modules() {
    static std::vector<std::pair<std::string, SdlBackend::Installer>> modules;
    return modules;
}

// Forwards the renderer's frames to the backend's GL renderer; the backend owns the renderer
// so that it outlives the engine's service and is torn down with the GL context.
class ForwardingOutput final : public RenderOutput {
public:
    explicit ForwardingOutput(GlRenderer* r) : r_(r) {}
    void BeginFrame(const RenderFrame& f) override { r_->BeginFrame(f); }
    void DrawView(const CameraView& v, const RenderFrame& f) override { r_->DrawView(v, f); }
    void DrawInterface(const RenderFrame& f) override { r_->DrawInterface(f); }
    void DrawOverlay(const RenderFrame& f) override { r_->DrawOverlay(f); }
    void EndFrame(const RenderFrame& f) override { r_->EndFrame(f); }

private:
    GlRenderer* r_;
};

// Seconds since this process started (the kernel's start time, to a hundredth of a second), or
// -1 where that cannot be read.
double SecondsSinceProcessStart() {
#ifdef __linux__
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1.0;
    char buffer[1024] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    // Field 22, counted after the command name's closing parenthesis (the name may hold spaces).
    const char* p = std::strrchr(buffer, ')');
    if (!p || n == 0) return -1.0;
    unsigned long long ticks = 0;
    int field = 2;
    for (const char* c = p + 1; *c && field < 22; ++c)
        if (*c == ' ' && ++field == 22) ticks = std::strtoull(c + 1, nullptr, 10);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double boot = static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    return boot - static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
#else
    return -1.0;
#endif
}

}  // namespace

struct SdlBackend::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    BackendOptions options;
    Engine* engine = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<ComputeDevice> compute;
    std::vector<Handler> handlers;
    int nextHandler = 1;
    HandlerId Add(HandlerStage stage, EventHandler onEvent, FrameHandler onFrame) {
        const HandlerId id(nextHandler++);
        handlers.push_back({id, stage, std::move(onEvent), std::move(onFrame)});
        return id;
    }
    bool started = false;
    bool windowTried = false;
    bool controllers = false;  // the game controller subsystem is ours to stop
    bool minimised = false;
    bool focused = true;
    bool pausedSent = false;
    bool fullscreen = false;
    bool closed = false;
    bool outputInstalled = false;
    int drawableWidth = 1, drawableHeight = 1;
    int frame = 0;
    Uint64 lastCounter = 0;
    double nextDeadline = 0.0;  // seconds on the performance counter when the next frame is due
    int loopFrame = 0;          // frames `Step` has run since `BeginLoop`
    int exitCode = 0;           // what `Run` returns (1 when the closing screenshot failed)
};

SdlBackend::SdlBackend() : state_(std::make_unique<State>()) {}

SdlBackend::~SdlBackend() { Close(); }

void SdlBackend::Close() {
    if (state_->closed) return;
    state_->closed = true;
    for (auto& h : state_->handlers)
        if (h.stage == HandlerStage::Close && h.onFrame) h.onFrame();
    state_->handlers.clear();
    // The engine may outlive this window (tests): it goes back to drawing nothing. When the
    // engine has already gone (a failed start in main), there is nothing to detach.
    if (state_->outputInstalled && Engine::TryCurrent() == state_->engine) {
        if (Graphics* g = state_->engine->FindService<Graphics>()) g->SetOutput(nullptr);
        if (Compute* c = state_->engine->FindService<Compute>(); c && c->InstalledDevice() == state_->compute.get())
            c->SetDevice(nullptr);
    }
    state_->outputInstalled = false;
    if (state_->context && state_->window) SDL_GL_MakeCurrent(state_->window, state_->context);
    state_->compute.reset();
    state_->renderer.reset();
    if (state_->context) SDL_GL_DeleteContext(state_->context);
    if (state_->window) SDL_DestroyWindow(state_->window);
    state_->context = nullptr;
    state_->window = nullptr;
    if (state_->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    state_->controllers = false;
    if (state_->started) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    state_->started = false;
}

bool SdlBackend::DisplayAvailable() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool SdlBackend::RegisterModule(const std::string& name, Installer installer) {
    for (auto& [n, fn] : Modules())
        if (n == name) {
            fn = std::move(installer);
            return true;
        }
    Modules().emplace_back(name, std::move(installer));
    return true;
}

HandlerId SdlBackend::OnEvent(EventHandler handler) {
    return state_->Add(HandlerStage::Event, std::move(handler), nullptr);
}
HandlerId SdlBackend::OnBeforeFrame(FrameHandler handler) {
    return state_->Add(HandlerStage::BeforeFrame, nullptr, std::move(handler));
}
HandlerId SdlBackend::OnAfterFrame(FrameHandler handler) {
    return state_->Add(HandlerStage::AfterFrame, nullptr, std::move(handler));
}
HandlerId SdlBackend::OnClose(FrameHandler handler) { return state_->Add(HandlerStage::Close, nullptr, std::move(handler)); }
void SdlBackend::RemoveHandler(HandlerId id) {
    auto& hs = state_->handlers;
    hs.erase(std::remove_if(hs.begin(), hs.end(), [id](const Handler& h) { return h.id == id; }), hs.end());
}

SDL_Window* SdlBackend::Window() const { return state_->window; }
const GlRenderer* SdlBackend::Renderer() const { return state_->renderer.get(); }
void* SdlBackend::GlContext() const { return state_->context; }
int SdlBackend::DrawableWidth() const { return state_->drawableWidth; }
int SdlBackend::DrawableHeight() const { return state_->drawableHeight; }

bool SdlBackend::ShowStartPicture(const BackendOptions& options) {
    if (state_->context) return true;
    if (state_->windowTried) return false;  // that attempt failed and said why
    state_->windowTried = true;
    state_->options = options;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Could not start the window system: ") + SDL_GetError());
        return false;
    }
    state_->started = true;
#ifdef __EMSCRIPTEN__
    // A browser offers OpenGL ES 3.0 as WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    // 4.3 core first, for compute shaders; the renderer itself needs only 3.3, asked for next.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    state_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(1, options.width), std::max(1, options.height), flags);
    if (!state_->window) {
        Log::Error(std::string("Could not open the window: ") + SDL_GetError());
        return false;
    }
    state_->fullscreen = options.fullscreen;
    state_->context = SDL_GL_CreateContext(state_->window);
#ifndef __EMSCRIPTEN__
    if (!state_->context) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        state_->context = SDL_GL_CreateContext(state_->window);
    }
#endif
    if (!state_->context) {
        Log::Error(std::string("Could not create an OpenGL ") + (GL_ES_CONTEXT ? "ES 3.0 (WebGL 2)" : "3.3") +
                   " context: " + SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(state_->window, state_->context);
    // Pacing is ours (to the engine's target frame rate), so a swap never waits for the display.
    SDL_GL_SetSwapInterval(0);
    // Something to look at at once; controllers, shaders, sounds and scenes come after.
    if (options.startPicture.show) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(state_->window, &w, &h);
        glViewport(0, 0, std::max(1, w), std::max(1, h));
        GlRenderer::PaintStartPicture(options.startPicture, std::max(1, w), std::max(1, h));
        SDL_GL_SwapWindow(state_->window);
        if (const double since = SecondsSinceProcessStart(); since >= 0.0)
            Log::Info("The start picture is on the screen " + std::to_string(static_cast<int>(since * 1000.0)) +
                      " ms after the program started");
    }
    return true;
}

bool SdlBackend::Open(Engine& engine, const BackendOptions& options) {
    if (!ShowStartPicture(options)) return false;
    state_->options = options;
    state_->engine = &engine;
    // Pads plugged in before the start arrive as "added" events in the first frame, like those
    // plugged in during play. The game plays on without them.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        state_->controllers = true;
    else
        Log::Info(std::string("No game controllers: ") + SDL_GetError());

    state_->renderer = std::make_unique<GlRenderer>();
    state_->renderer->SetStartPicture(options.startPicture);
    std::string error;
    if (!state_->renderer->Init(error)) {
        Log::Error("The renderer's shaders did not build: " + error);
        return false;
    }
    UpdateDrawableSize();
    Graphics::Of(engine).SetOutput(std::make_unique<ForwardingOutput>(state_->renderer.get()));
    state_->outputInstalled = true;
    InstallCompute(engine);
    for (auto& [name, install] : Modules()) {
        if (install) install(*this, engine);
    }
    // The programs built so far are all it needs now; the renderer releases the compiler again
    // after a frame that had to build one of its variants.
    ReleaseShaderCompiler();
    state_->lastCounter = SDL_GetPerformanceCounter();
    return true;
}

void SdlBackend::InstallCompute(Engine& engine) {
    const ComputeChoice choice = state_->options.compute;
    if (choice == ComputeChoice::Cpu) return;
#ifdef __EMSCRIPTEN__
    (void)engine;
    Log::Info("WebGL 2 has no compute shaders; compute kernels run on the CPU");
#else
    if (!GlComputeDevice::Available()) {
        Log::Info("This OpenGL has no compute shaders; compute kernels run on the CPU");
        return;
    }
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    const bool software = renderer.find("llvmpipe") != std::string::npos ||
                          renderer.find("softpipe") != std::string::npos || renderer.find("SWR") != std::string::npos;
    if (choice == ComputeChoice::Auto && software) {
        Log::Info("OpenGL runs in software (" + renderer + "); compute kernels run on the CPU, which is faster here");
        return;
    }
    state_->compute = std::make_unique<GlComputeDevice>();
    engine.Service<Compute>().SetDevice(state_->compute.get());
#endif
}

void SdlBackend::UpdateDrawableSize() {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    SDL_GetWindowSize(state_->window, &ww, &wh);
    state_->drawableWidth = std::max(1, w);
    state_->drawableHeight = std::max(1, h);
    Screen::SetSize(state_->drawableWidth, state_->drawableHeight);
    if (ww > 0) Screen::dpi = 160.0f * static_cast<float>(state_->drawableWidth) / static_cast<float>(ww);
    if (state_->renderer) state_->renderer->SetDrawableSize(state_->drawableWidth, state_->drawableHeight);
}

void SdlBackend::SetFullscreen(bool on) {
    if (!state_->window) return;
    if (SDL_SetWindowFullscreen(state_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Could not switch fullscreen: ") + SDL_GetError());
        return;
    }
    state_->fullscreen = on;
    UpdateDrawableSize();
}

bool SdlBackend::IsFullscreen() const { return state_->fullscreen; }

void SdlBackend::SetPaused(Engine& engine, bool minimised, bool focused) {
    state_->minimised = minimised;
    state_->focused = focused;
    // Minimising usually also takes the focus: one pause notice for both, one resume when the
    // window is back and focused.
    const bool paused = minimised || !focused;
    if (paused != state_->pausedSent) {
        state_->pausedSent = paused;
        engine.NotifyPause(paused);
    }
}

void SdlBackend::HandleWindowEvent(Engine& engine, const SDL_Event& ev) {
    if (ev.type == SDL_QUIT) {
        engine.RequestQuit();
        return;
    }
    if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
        const SDL_Keycode k = ev.key.keysym.sym;
        const bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
        if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) SetFullscreen(!state_->fullscreen);
        return;
    }
    if (ev.type != SDL_WINDOWEVENT) return;
    switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE: engine.RequestQuit(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: UpdateDrawableSize(); break;
        case SDL_WINDOWEVENT_MINIMIZED: SetPaused(engine, true, state_->focused); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            SetPaused(engine, false, state_->focused);
            UpdateDrawableSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: SetPaused(engine, state_->minimised, false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetPaused(engine, state_->minimised, true); break;
        default: break;
    }
}

bool SdlBackend::RunFrame(Engine& engine) {
    if (!state_->window || engine.QuitRequested()) return false;
    SDL_GL_MakeCurrent(state_->window, state_->context);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        HandleWindowEvent(engine, ev);
        for (size_t i = 0; i < state_->handlers.size(); ++i)
            if (state_->handlers[i].stage == HandlerStage::Event && state_->handlers[i].onEvent) state_->handlers[i].onEvent(ev);
    }
    for (size_t i = 0; i < state_->handlers.size(); ++i)
        if (state_->handlers[i].stage == HandlerStage::BeforeFrame && state_->handlers[i].onFrame) state_->handlers[i].onFrame();

    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = state_->options.fixedFramesInWindow
                         ? state_->options.fixedFrameTime
                         : static_cast<float>(static_cast<double>(now - state_->lastCounter) / static_cast<double>(freq));
    state_->lastCounter = now;
    engine.Frame(dt);
    for (size_t i = 0; i < state_->handlers.size(); ++i)
        if (state_->handlers[i].stage == HandlerStage::AfterFrame && state_->handlers[i].onFrame) state_->handlers[i].onFrame();
    ++state_->frame;
    return !engine.QuitRequested();
}

void SdlBackend::SwapBuffers() {
    if (state_->window) SDL_GL_SwapWindow(state_->window);
}

bool SdlBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!state_->window || state_->frame == 0) return false;
    SDL_GL_MakeCurrent(state_->window, state_->context);
    width = state_->drawableWidth;
    height = state_->drawableHeight;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * row], row, &rgba[static_cast<size_t>(y) * row]);
    return true;
}

bool SdlBackend::SaveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Error("No frame has been drawn yet, so there is nothing to write to " + path);
        return false;
    }
    return WritePng(path, w, h, rgba);
}

void SdlBackend::BeginLoop() {
    state_->nextDeadline = Seconds();
    state_->loopFrame = 0;
    state_->exitCode = 0;
}

double SdlBackend::Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SdlBackend::Step(Engine& engine) {
    const int budget = state_->options.frames;
    if (budget >= 0 && state_->loopFrame >= budget) return false;  // a budget of no frames
    const bool more = RunFrame(engine);
    ++state_->loopFrame;
    const bool last = !more || (budget >= 0 && state_->loopFrame >= budget);
    // The screenshot is the last frame's picture, read from the back buffer before the swap.
    if (last && !state_->options.screenshot.empty() && !SaveScreenshot(state_->options.screenshot))
        state_->exitCode = 1;
    SwapBuffers();
    if (last) return false;
#ifndef __EMSCRIPTEN__
    // A scripted run (fixed frame time and a frame budget) goes as fast as it can draw.
    const bool scripted = state_->options.fixedFramesInWindow && budget >= 0;
    const int rate = state_->options.frameRate >= 0 ? state_->options.frameRate : engine.targetFrameRate;
    if (rate > 0 && !scripted) {
        const double step = 1.0 / rate;
        state_->nextDeadline += step;
        const double now = Seconds();
        // After a long stall, start pacing afresh rather than rushing to catch up.
        if (state_->nextDeadline < now - step) state_->nextDeadline = now;
        const double wait = state_->nextDeadline - now;
        if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    } else {
        state_->nextDeadline = Seconds();
    }
#endif
    // In a browser the page's animation frames set the pace; waiting here would only stall it.
    return true;
}

int SdlBackend::EndLoop(Engine& engine) {
    engine.Shutdown();
    Close();
    return state_->exitCode;
}

#ifdef __EMSCRIPTEN__
namespace {
struct BrowserLoop {
    SdlBackend* backend;
    Engine* engine;
    Backend::Finish finish;
};

void BrowserFrame(void* arg) {
    auto* loop = static_cast<BrowserLoop*>(arg);
    if (loop->backend->Step(*loop->engine)) return;
    emscripten_cancel_main_loop();
    int code = loop->backend->EndLoop(*loop->engine);
    if (loop->finish) code = loop->finish(code);
    emscripten_force_exit(code);
}
}  // namespace
#endif

int SdlBackend::Run(Engine& engine, const Finish& finish) {
    BeginLoop();
#ifdef __EMSCRIPTEN__
    // The browser calls one step per animation frame; this call does not return (the page
    // keeps running after `main`), so the loop's state lives on past this frame.
    static BrowserLoop loop;
    loop = BrowserLoop{this, &engine, finish};
    emscripten_set_main_loop_arg(&BrowserFrame, &loop, 0, true);
    return 0;
#else
    while (Step(engine)) {
    }
    const int code = EndLoop(engine);
    return finish ? finish(code) : code;
#endif
}

}  // namespace wob
