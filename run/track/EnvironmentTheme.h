#pragma once
#include <cstdint>

namespace wob {

// Scenery sets a level can be dressed in. The numbers are saved in level files.
enum class EnvironmentTheme : int32_t { BlueCity = 0, PurpleCity = 1, Abstract = 2, ConeAbstract = 3, Water = 4 };

inline constexpr int ENVIRONMENT_THEME_COUNT = 5;

}  // namespace wob
