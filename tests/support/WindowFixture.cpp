/*
 * Opens a real window for a test, steps the engine through the backend and keeps the last picture
 * for colour look-ups. OpenWindow must come before Render, and Render before Pixel, because they
 * share the backend and the pixel buffer. The global render settings are reset both before a
 * window opens and after the test, so one test's changes do not reach the next.
 */
#include "support/WindowFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/device/Screen.h"
#include "engine/render/RenderSettings.h"

namespace wob::test {

void WindowTest::SetUp() {
    if (!SdlBackend::DisplayAvailable()) GTEST_SKIP() << "no display (run the tests under xvfb-run)";
}

void WindowTest::OpenWindow(int width, int height, bool fixedFrames) {
    RenderSettings::Reset();
    engine_ = std::make_unique<Engine>();
    engine_->targetFrameRate = 0;
    backend_ = std::make_unique<SdlBackend>();
    BackendOptions options;
    options.width = width;
    options.height = height;
    options.fixedFramesInWindow = fixedFrames;
    options.title = "Wobbleway render test";
    ASSERT_TRUE(backend_->Open(*engine_, options)) << "the window or its OpenGL 3.3 context did not open";
}

void WindowTest::TearDown() {
    // The backend was opened on the engine, so it goes first, while the engine still exists.
    backend_.reset();
    engine_.reset();
    RenderSettings::Reset();
    Screen::SetSize(540, 960);  // the headless size other tests expect
}

void WindowTest::Render(int frames) {
    for (int i = 0; i < frames; ++i) backend_->RunFrame(*engine_);
    ASSERT_TRUE(backend_->ReadPixels(pixels_, width_, height_));
}

Color WindowTest::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is outside the " << width_ << "x" << height_ << " picture";
        return Color::clear;
    }
    // With height_ 960, y = 0 reads row 959 and y = 959 reads row 0.
    const size_t row = static_cast<size_t>(height_ - 1 - y);  // pixels_ is top row first
    const uint8_t* p = &pixels_[(row * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::string WindowTest::Save(const std::string& name) {
    const std::string dir = std::string(WOB_BINARY_DIR) + "/test-screenshots";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + name + ".png";
    backend_->SaveScreenshot(path);
    return path;
}

float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

// Alpha is ignored: (1, 0.5, 0) against (0.9, 0.5, 0.3) gives 0.3.
float Distance(const Color& a, const Color& b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

}  // namespace wob::test
