#pragma once
#include <cstdint>

namespace wob {

// What the event bus carries. Only `OnCoinChange` has posters (every change of the gem
// balance); the level events have listeners waiting for a poster.
enum class GameEvent : std::int32_t {
    OnCoinChange = 0,
    OnLevelChange = 1,
    OnLevelWarmup = 2,
    OnLevelStart = 3,
    OnLevelEnd = 4,
    OnPreviewCoin = 5,
};

}  // namespace wob
