#include "run/LoseState.h"

#include "engine/device/Haptics.h"

namespace wob {

void LoseState::Enter(Object* data) {
    GameStateBase::Enter(data);
    // Still to come with the run controller, before the buzz: the result screen loaded over
    // the run scene, then LOSE_SOUND at volume 1. They need the screen navigator and the
    // sound manager, which arrive with it.
    Haptics::Failure();
}

}  // namespace wob
