/*
 * Sets up the run on entry, then only steers each frame, without advancing the run.
 */
#include "run/InitState.h"

namespace wob {

void InitState::Enter(Object* data) {
    GameStateBase::Enter(data);
    if (game) game->Init();
}

void InitState::Execute() {
    if (!game) return;
    if (Steerable* runner = game->SteerInput()) runner->DoSwpie();
}

}  // namespace wob
