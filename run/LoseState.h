#pragma once
#include "run/GameStateBase.h"

namespace wob {

// The run is lost: result screen, the losing sound and a failure buzz.
class LoseState final : public GameStateBase {
public:
    static constexpr const char* LOSE_SOUND = "DM-CGS-44";

    void Enter(Object* data) override;
    void Execute() override {}
    void Exit() override {}
};

}  // namespace wob
