#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include "support/WindowFixture.h"
#include "engine/audio/Audio.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlDebug.h"
#include "engine/backend/sdl/SdlHaptics.h"
#include "engine/core/Engine.h"
#include "engine/device/DebugUi.h"
#include "engine/device/Haptics.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"

namespace wob {
namespace {

// The window backend with every device module: each one plugs itself in when the window opens,
// events pushed into SDL's queue reach the input state, and closing the window puts the
// recorders back.
TEST(WindowModules, PlugInOnOpenFeedInputAndLetGoOnClose) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: run under xvfb-run";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    Engine engine;
    {
        SdlBackend backend;
        BackendOptions options;
        ASSERT_TRUE(backend.Open(engine, options));
        EXPECT_NE(dynamic_cast<SdlAudio*>(&engine.Service<Audio>().Output()), nullptr);
        EXPECT_NE(dynamic_cast<SdlDebug*>(engine.Service<DebugUi>().Output()), nullptr);
        EXPECT_NE(dynamic_cast<SdlHaptics*>(&engine.Service<Haptics>().Output()), nullptr);

        // Only the click below may move the pointer: the display's own motions (the pointer
        // under a window that opened or closed) could come at any moment, after it too.
        test::DisplayEventsIgnored motions(SDL_MOUSEMOTION);
        ASSERT_TRUE(backend.RunFrame(engine));
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_SPACE;
        ASSERT_EQ(SDL_PushEvent(&key), 1);
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 10;
        click.button.y = 0;
        ASSERT_EQ(SDL_PushEvent(&click), 1);
        ASSERT_TRUE(backend.RunFrame(engine));
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
        EXPECT_TRUE(Input::GetMouseButtonDown(0));
        const float scale = static_cast<float>(backend.DrawableWidth()) / 540.0f;
        EXPECT_FLOAT_EQ(Input::MousePosition().x, 10 * scale);
        EXPECT_FLOAT_EQ(Input::MousePosition().y, static_cast<float>(Screen::height));
    }
    EXPECT_NE(engine.Service<Audio>().Recorder(), nullptr);
    EXPECT_EQ(engine.Service<DebugUi>().Output(), nullptr);
    EXPECT_NE(engine.Service<Haptics>().Recorder(), nullptr);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

// The frame rate given at start (`--fps`) paces the window over the game's own request; only
// a lower bound on the time is checked, so a slow machine cannot fail it.
TEST(WindowModules, FrameRateOptionPacesOverTheGamesRequest) {
    if (!SdlBackend::DisplayAvailable()) GTEST_SKIP() << "no display: run under xvfb-run";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    Engine engine;
    engine.targetFrameRate = 0;  // the game asks for no pacing at all
    SdlBackend backend;
    BackendOptions options;
    options.frames = 4;
    options.frameRate = 20;
    ASSERT_TRUE(backend.Open(engine, options));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(backend.Run(engine, nullptr), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 3.0 / 20.0 - 0.01) << "three waits of a twentieth of a second between four frames";
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
}  // namespace wob
