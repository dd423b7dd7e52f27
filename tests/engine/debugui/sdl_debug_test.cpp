#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdlib>

#include "engine/backend/sdl/SdlDebug.h"
#include "engine/core/Engine.h"
#include "engine/device/DebugUi.h"
#include "engine/device/Screen.h"

namespace wob {
namespace {

// The overlay drawn for real: a dark readout across the top and a "Next" button in the
// lower right, in the pixel layout of the level-stepping overlay.
class WindowOverlay : public Component {
    WOB_COMPONENT(WindowOverlay)
public:
    int presses = 0;
    void Awake() override {
        Engine::Current().Service<DebugUi>().AddDrawer(*this, [this] {
            const int w = DebugUi::ScreenWidth(), h = DebugUi::ScreenHeight();
            DebugUi::Label({0, 0, float(w), 60}, "WOBBLEWAY DEBUG", {48, Color(0, 0, 0.5f, 1), DebugAnchor::UpperLeft});
            DebugUi::SetButtonFontSize(50);
            if (DebugUi::Button({float(w - 150), float(h - 70), 150, 70}, "Next")) ++presses;
        });
    }
};
WOB_REGISTER(WindowOverlay);

class SdlDebugWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display: run under xvfb-run";
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("debug overlay test", 0, 0, 540, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        SDL_GL_GetDrawableSize(window, &width, &height);
        Screen::SetSize(width, height);  // what the window backend does on open
        SdlDebug::Install(engine, window, context);
        ASSERT_NE(dynamic_cast<SdlDebug*>(engine.Service<DebugUi>().Output()), nullptr);
        overlay = GameObject::Create("debug")->AddComponent<WindowOverlay>();
    }
    void TearDown() override {
        SdlDebug::Uninstall(engine);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        Screen::SetSize(540, 960);
    }
    // One frame over a white screen, read back before the swap.
    void Frame() {
        glViewport(0, 0, width, height);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        engine.Frame(1 / 60.f);
        glFinish();
    }
    // A pixel by overlay coordinates (top-left origin).
    std::array<int, 3> Pixel(int x, int y) {
        unsigned char rgba[4] = {};
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) {
            ev.motion.x = x;
            ev.motion.y = y;
        } else {
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.x = x;
            ev.button.y = y;
        }
        SdlDebug::HandleEvent(engine, ev);
    }
    Engine engine;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0, height = 0;
    WindowOverlay* overlay = nullptr;
};

TEST_F(SdlDebugWindow, DrawsTheReadoutAndTheButtonWherePlaced) {
    Frame();
    Frame();
    // Text pixels: somewhere in the readout strip, dark blue on white.
    int dark = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 400; x += 2) {
            auto p = Pixel(x, y);
            if (p[0] < 90 && p[1] < 90 && p[2] > p[0]) ++dark;
        }
    EXPECT_GT(dark, 50);
    auto button = Pixel(width - 140, height - 10);  // in the button, clear of its caption
    EXPECT_LT(button[0], 230) << "no button fill at the lower right";
    auto empty = Pixel(width / 2, height / 2);
    EXPECT_EQ(empty, (std::array<int, 3>{255, 255, 255}));
    auto left = Pixel(10, height - 10);  // nothing was drawn in the lower left
    EXPECT_EQ(left, (std::array<int, 3>{255, 255, 255}));
}

TEST_F(SdlDebugWindow, AClickOnTheButtonCountsOnceAndAClickBesideItNever) {
    float scale = static_cast<float>(width) / 540.0f;  // drawable pixels per window unit
    int bx = static_cast<int>((width - 75) / scale), by = static_cast<int>((height - 35) / scale);
    Frame();
    Mouse(SDL_MOUSEMOTION, 100, 100);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, 100, 100);
    Frame();
    EXPECT_EQ(overlay->presses, 0);

    Mouse(SDL_MOUSEMOTION, bx, by);
    Frame();
    Mouse(SDL_MOUSEBUTTONDOWN, bx, by);
    Mouse(SDL_MOUSEBUTTONUP, bx, by);  // quicker than a frame
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(overlay->presses, 1);
    EXPECT_EQ(engine.Service<DebugUi>().Find("Next")->pressed, false);
}

}  // namespace
}  // namespace wob
