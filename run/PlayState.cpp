#include "run/PlayState.h"

namespace wob {

void PlayState::Execute() {
    if (!game) return;
    // A win or loss found inside DoFrame changes state at once; the steering below still runs
    // for this frame, as long as the runner has not started landing.
    game->DoFrame();
    if (game->RunFinished()) return;
    if (Steerable* runner = game->SteerInput()) runner->DoSwpie();
}

}  // namespace wob
