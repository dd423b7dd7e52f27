#pragma once
#include <functional>
#include <string>

#include "engine/math/Color.h"

namespace wob {

class Engine;

// Where compute kernels run in a window: `Auto` on the GPU when it has compute shaders and is
// not a software rasteriser (there the CPU reference is faster), `Gpu` whenever it has them,
// `Cpu` always on the processor. Headless always runs them on the processor.
enum class ComputeChoice { Auto, Gpu, Cpu };

// A picture the window shows as soon as it opens, before sounds, shaders and scenes are set up,
// and on every frame after until the game first draws something: a plain background with a bar
// across its middle (sizes as fractions of the window), painted by clearing, so that it needs no
// shader.
struct StartPicture {
    bool show = false;
    Color background = Color::black;
    Color bar = Color::white;
    float barWidth = 0.0f;
    float barHeight = 0.0f;
};

struct BackendOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    int frames = -1;                   // stop after this many frames; -1 runs until quit
    float fixedFrameTime = 1.0f / 60;  // headless frame time
    // The window backend's frames advance the game by `fixedFrameTime` instead of the real time
    // that passed, so a window run (a screenshot at frame N) is reproducible too; with a frame
    // budget such a run is not paced to the frame rate either.
    bool fixedFramesInWindow = false;
    // The window's frame rate, over the game's own request (`Engine::targetFrameRate`): 0 runs
    // unpaced, as fast as it can draw (swaps never wait for the display either), for measuring;
    // negative leaves the pace to the game.
    int frameRate = -1;
    std::string screenshot;            // PNG written after the last frame (window only)
    std::string title = "Wobbleway";
    ComputeChoice compute = ComputeChoice::Auto;
    StartPicture startPicture;
};

// Drives the engine's frames: the window backend from real time and window events, the
// headless one with a fixed frame time and nothing on screen.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    // False (with a log line) when the backend cannot start, e.g. no display.
    virtual bool Open(Engine& engine, const BackendOptions& options) = 0;
    // Puts the window and its start picture on the screen before the saves, the content and the
    // engine are ready, so that the player sees the game at once; `Open` then goes on from the
    // open window. False (logged) when no window could be opened. Without a screen: nothing.
    virtual bool ShowStartPicture(const BackendOptions& options) {
        (void)options;
        return true;
    }
    // What runs once the loop is over (the engine shut down): it gets the loop's exit code and
    // returns the program's.
    using Finish = std::function<int(int loopCode)>;
    // Runs frames until the frame budget is spent or the game quits, shuts the engine down and
    // returns `finish(code)` (the code itself without a `finish`). In a browser the page's
    // animation frames drive the loop: there `Run` does not return to its caller, and `finish`
    // runs in the last frame, its result going to the page as the program's exit code.
    virtual int Run(Engine& engine, const Finish& finish) = 0;
};

}  // namespace wob
