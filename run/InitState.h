#pragma once
#include "run/GameStateBase.h"

namespace wob {

// The run is being prepared: the start screen shows, and the player can already steer.
class InitState final : public GameStateBase {
public:
    void Enter(Object* data) override;
    void Execute() override;
    void Exit() override {}
};

}  // namespace wob
