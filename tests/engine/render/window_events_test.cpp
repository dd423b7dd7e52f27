// The window's own events: pause and resume notices, quitting on close, the fullscreen keys,
// and the screen size the renderer and interface read.
#include <gtest/gtest.h>

#include <SDL.h>

#include "support/WindowFixture.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"

namespace wob::test {
namespace {

// Feeds made-up SDL events through the real event queue and checks what one or more backend frames
// make of them. The helpers only queue an event; nothing reacts until RunFrame is called, so each
// test pushes, runs a frame and then checks. The probe component records each pause notice in
// order, so a repeated notice shows up as an extra entry and not just as the same final state.
class PauseProbe final : public Component {
    WOB_COMPONENT(PauseProbe)
public:
    std::vector<bool> notices;
    void OnApplicationPause(bool paused) override { notices.push_back(paused); }
};

// SDL_PushEvent copies the event into the queue, so the local one may go out of scope. The
// window's ID is filled in so that the event names the window under test.
void PushWindowEvent(SDL_Window* window, Uint8 kind) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = kind;
    ev.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&ev);
}

void PushKey(SDL_Keycode key, Uint16 mod) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = key;
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
}

class WindowEventsTest : public WindowTest {};

TEST_F(WindowEventsTest, MinimiseAndFocusLossPauseOnceAndResumeOnce) {
    OpenWindow(200, 300);
    auto* probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
    // Only the pushed focus changes count: another test's window opening takes the focus.
    DisplayEventsIgnored windowEvents(SDL_WINDOWEVENT);
    backend_->RunFrame(*engine_);

    PushWindowEvent(backend_->Window(), SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(backend_->Window(), SDL_WINDOWEVENT_MINIMIZED);
    backend_->RunFrame(*engine_);
    EXPECT_EQ(probe->notices, (std::vector<bool>{true})) << "minimised and unfocused is one pause";

    // Two causes were pushed, and only one is undone here: the notices stay {true} until focus
    // returns too, then become {true, false}.
    PushWindowEvent(backend_->Window(), SDL_WINDOWEVENT_RESTORED);
    backend_->RunFrame(*engine_);
    EXPECT_EQ(probe->notices.size(), 1u) << "restored but still unfocused stays paused";
    PushWindowEvent(backend_->Window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    backend_->RunFrame(*engine_);
    EXPECT_EQ(probe->notices, (std::vector<bool>{true, false}));
}

TEST_F(WindowEventsTest, ClosingTheWindowQuits) {
    OpenWindow(200, 300);
    EXPECT_TRUE(backend_->RunFrame(*engine_));
    PushWindowEvent(backend_->Window(), SDL_WINDOWEVENT_CLOSE);
    // The same frame that takes the close event already returns false.
    EXPECT_FALSE(backend_->RunFrame(*engine_));
    EXPECT_TRUE(engine_->QuitRequested());
}

TEST_F(WindowEventsTest, FullscreenKeysToggleAndScreenFollowsTheDrawable) {
    OpenWindow(200, 300);
    EXPECT_EQ(Screen::width, backend_->DrawableWidth());
    EXPECT_EQ(Screen::height, backend_->DrawableHeight());
    EXPECT_FALSE(backend_->IsFullscreen());
    PushKey(SDLK_F11, KMOD_NONE);
    backend_->RunFrame(*engine_);
    EXPECT_TRUE(backend_->IsFullscreen());
    // F11 turned fullscreen on, so Alt+Enter has to turn the same state off.
    PushKey(SDLK_RETURN, KMOD_LALT);
    backend_->RunFrame(*engine_);
    EXPECT_FALSE(backend_->IsFullscreen());
    PushKey(SDLK_RETURN, KMOD_NONE);  // Enter alone is the game's
    backend_->RunFrame(*engine_);
    EXPECT_FALSE(backend_->IsFullscreen());

    SDL_SetWindowSize(backend_->Window(), 240, 320);
    // Some window systems carry out a resize request later, so several frames give the new size
    // time to arrive.
    for (int i = 0; i < 3; ++i) backend_->RunFrame(*engine_);
    EXPECT_EQ(Screen::width, backend_->DrawableWidth());
    EXPECT_EQ(backend_->DrawableWidth(), 240);
    Render(1);
    EXPECT_EQ(width_, 240) << "the picture follows the new size";
}

}  // namespace
}  // namespace wob::test
