#pragma once
#include <cstdint>

namespace wob {

// The run's states; the number is what the state machine stores. `Pause`, `Resume` and
// `Revive` have no state object: pausing stops game time instead, and changing to one of them
// fails as an unknown state. The run controller exposes this as `Gameplay::GameState`.
enum class GameState : std::int32_t {
    Init = 0,
    Play = 1,
    Lose = 2,
    Win = 3,
    Pause = 4,
    Resume = 5,
    Revive = 6,
};

// The value's name ("Play"), or null for a number outside the list.
const char* EnumName(GameState state);

}  // namespace wob
