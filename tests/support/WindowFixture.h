#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace wob::test {

// A real window for renderer tests: opens the SDL backend (skipping the test when there is no
// display), steps frames, and reads the picture back.
class WindowTest : public ::testing::Test {
protected:
    // Skips the test when there is no display to open a window on.
    void SetUp() override;
    // `fixedFrames`: every frame advances the game by 1/60 s whatever the real time, so what a
    // test sees after N frames does not depend on how fast the machine draws.
    void OpenWindow(int width, int height, bool fixedFrames = false);
    void TearDown() override;

    // Runs `frames` frames and reads the last one back.
    void Render(int frames = 2);
    // The pixel at screen coordinates with the origin bottom-left (as cameras count them).
    Color Pixel(int x, int y) const;
    Color PixelAt(const Vector3& screenPoint) const {
        return Pixel(static_cast<int>(screenPoint.x), static_cast<int>(screenPoint.y));
    }
    // Writes the last picture under the build folder, for a person to look at on failure.
    std::string Save(const std::string& name);

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SdlBackend> backend_;
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
};

// While it lives, the display's own events of one type are dropped; the ones the test pushes
// still arrive. The suite's window tests share one display and run side by side, so other
// tests' windows open and close at any moment: each new window takes the focus from ours, and
// the pointer lands in ours or leaves it as the windows over it come and go.
class DisplayEventsIgnored {
public:
    explicit DisplayEventsIgnored(Uint32 type) : type_(type) { SDL_EventState(type_, SDL_IGNORE); }
    ~DisplayEventsIgnored() { SDL_EventState(type_, SDL_ENABLE); }
    DisplayEventsIgnored(const DisplayEventsIgnored&) = delete;
    DisplayEventsIgnored& operator=(const DisplayEventsIgnored&) = delete;

private:
    Uint32 type_;
};

float Brightness(const Color& c);
// Largest channel difference.
float Distance(const Color& a, const Color& b);

}  // namespace wob::test
