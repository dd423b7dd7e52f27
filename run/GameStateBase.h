#pragma once
#include "run/RunController.h"
#include "run/State.h"

namespace wob {

// Base of the run states: remembers the run controller it was entered with.
class GameStateBase : public State {
public:
    // `game` becomes the owner when it is a run controller, null otherwise (null data too).
    // Every run state calls this first.
    void Enter(Object* data) override;

    RunController* game = nullptr;
};

}  // namespace wob
