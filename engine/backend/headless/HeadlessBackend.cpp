#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/core/Engine.h"
#include "engine/device/Screen.h"

namespace wob {

bool HeadlessBackend::Open(Engine&, const BackendOptions& options) {
    options_ = options;
    // No window, but the interface still lays out for the size asked for (--window WxH).
    Screen::SetSize(options.width, options.height);
    return true;
}

int HeadlessBackend::Run(Engine& engine, const Finish& finish) {
    for (int frame = 0; options_.frames < 0 || frame < options_.frames; ++frame) {
        engine.Frame(options_.fixedFrameTime);
        if (engine.QuitRequested()) break;
    }
    engine.Shutdown();
    return finish ? finish(0) : 0;
}

}  // namespace wob
