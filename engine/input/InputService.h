#pragma once
#include "engine/core/Engine.h"

namespace wob {

// Runs `Input::BeginFrame` in the input phase of every frame, after the other input-phase
// hooks (so a backend that reads its events in that phase is seen in the same frame).
// Created by the first call that feeds input, or by the backend.
class InputService final : public EngineService {
public:
    // Input-phase order: after a backend's event reading (order 0), before the pointer events
    // of the interface.
    static constexpr int HOOK_ORDER = 100;

    explicit InputService(Engine& engine);
    ~InputService() override;

private:
    Engine& engine_;
    HookId hook_;
};

}  // namespace wob
