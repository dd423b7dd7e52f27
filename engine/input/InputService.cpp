#include "engine/input/InputService.h"

#include "engine/input/Input.h"

namespace wob {

InputService::InputService(Engine& engine) : engine_(engine) {
    // Input fed to an earlier engine (an earlier test) must not leak into this one.
    Input::Reset();
    hook_ = engine_.AddHook(FramePhase::Input, [] { Input::BeginFrame(); }, HOOK_ORDER);
}

InputService::~InputService() {
    engine_.RemoveHook(hook_);
    Input::Reset();
}

}  // namespace wob
