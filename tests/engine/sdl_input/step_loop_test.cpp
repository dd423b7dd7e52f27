#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"

namespace wob {
namespace {

// The window's loop driven one step at a time, as a browser's animation frames drive it: the
// frame budget ends it on the right step, the closing screenshot is the last frame's, and the
// exit code says whether that screenshot could be written.
TEST(StepLoop, BudgetEndsOnTheLastStepAndTheScreenshotDecidesTheExitCode) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: run under xvfb-run";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
        ("wob_step_loop_test." + std::to_string(getpid()));  // two builds' suites may run at once
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    struct Case {
        int frames;
        std::string screenshot;
        int steps;  // steps that return true before the one that ends the loop
        int code;
    };
    const std::vector<Case> cases = {
        {3, (dir / "last.png").string(), 2, 0},
        {1, (dir / "one.png").string(), 0, 0},
        {2, (dir / "missing" / "folder" / "x.png").string(), 1, 1},
        {0, "", -1, 0},  // no frames at all: the first step already ends the loop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frames " + std::to_string(c.frames) + ", screenshot " + c.screenshot);
        Engine engine;
        SdlBackend backend;
        BackendOptions options;
        options.frames = c.frames;
        options.screenshot = c.screenshot;
        options.fixedFramesInWindow = true;
        ASSERT_TRUE(backend.Open(engine, options));
        backend.BeginLoop();
        int steps = c.frames == 0 ? -1 : 0;
        while (backend.Step(engine)) {
            ++steps;
            ASSERT_LT(steps, 100) << "the frame budget never ended the loop";
        }
        EXPECT_EQ(steps, c.steps);
        if (c.code == 0 && !c.screenshot.empty()) {
            EXPECT_TRUE(std::filesystem::exists(c.screenshot));
            EXPECT_GT(std::filesystem::file_size(c.screenshot), 0u);
        }
        EXPECT_EQ(backend.EndLoop(engine), c.code);
    }
    std::filesystem::remove_all(dir);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
}  // namespace wob
