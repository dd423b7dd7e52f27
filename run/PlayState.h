#pragma once
#include "run/GameStateBase.h"

namespace wob {

// The run is on: the level carries the runner along and the player steers until the landing.
class PlayState final : public GameStateBase {
public:
    void Enter(Object* data) override { GameStateBase::Enter(data); }
    void Execute() override;
    void Exit() override {}
};

}  // namespace wob
