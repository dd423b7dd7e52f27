/*
 * Gives the run states readable names for the state machine's messages.
 */
#include "run/GameState.h"

namespace wob {

const char* EnumName(GameState state) {
    switch (state) {
        case GameState::Init: return "Init";
        case GameState::Play: return "Play";
        case GameState::Lose: return "Lose";
        case GameState::Win: return "Win";
        case GameState::Pause: return "Pause";
        case GameState::Resume: return "Resume";
        case GameState::Revive: return "Revive";
    }
    // A number such as 9, cast in, matches no case; StateKey then uses "9" as the name.
    return nullptr;
}

}  // namespace wob
