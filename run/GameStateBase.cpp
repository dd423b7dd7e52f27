/*
 * Finds the run controller behind a state machine's owner for the run states.
 */
#include "run/GameStateBase.h"

#include "engine/core/Object.h"

namespace wob {

void GameStateBase::Enter(Object* data) { game = dynamic_cast<RunController*>(data); }

}  // namespace wob
