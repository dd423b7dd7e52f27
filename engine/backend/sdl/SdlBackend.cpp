#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace wob {

struct SdlBackend::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    BackendOptions options;
    bool started = false;
};

SdlBackend::SdlBackend() : state_(std::make_unique<State>()) {}

SdlBackend::~SdlBackend() {
    if (state_->context) SDL_GL_DeleteContext(state_->context);
    if (state_->window) SDL_DestroyWindow(state_->window);
    if (state_->started) SDL_Quit();
}

bool SdlBackend::DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool SdlBackend::Open(Engine&, const BackendOptions& options) {
    state_->options = options;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Could not start the window system: ") + SDL_GetError());
        return false;
    }
    state_->started = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    state_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
    if (!state_->window) {
        Log::Error(std::string("Could not open the window: ") + SDL_GetError());
        return false;
    }
    state_->context = SDL_GL_CreateContext(state_->window);
    if (!state_->context) {
        Log::Error(std::string("Could not create an OpenGL 3.3 context: ") + SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(0);
    return true;
}

int SdlBackend::Run(Engine& engine) {
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    for (int frame = 0; state_->options.frames < 0 || frame < state_->options.frames; ++frame) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) engine.RequestQuit();
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
        last = now;
        engine.Frame(dt);
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(state_->window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.55f, 0.78f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(state_->window);
        if (engine.QuitRequested()) break;
        if (engine.targetFrameRate > 0) {
            double budget = 1.0 / engine.targetFrameRate;
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
    }
    engine.Shutdown();
    return 0;
}

}  // namespace wob
