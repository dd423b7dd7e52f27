#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/core/Engine.h"

namespace wob {

bool HeadlessBackend::Open(Engine&, const BackendOptions& options) {
    options_ = options;
    return true;
}

int HeadlessBackend::Run(Engine& engine) {
    for (int frame = 0; options_.frames < 0 || frame < options_.frames; ++frame) {
        engine.Frame(options_.fixedFrameTime);
        if (engine.QuitRequested()) break;
    }
    engine.Shutdown();
    return 0;
}

}  // namespace wob
