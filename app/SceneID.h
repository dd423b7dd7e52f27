#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace wob {

// The game's screens. Each value's name is the name of the scene file it stands for
// (content/scenes/<name>.json), with nothing added.
enum class SceneID : int32_t {
    Main = 0,
    Gameplay = 1,
    Home = 2,
    Result = 3,
    RewardSkin = 4,
    ChestRoom = 5,
    Settings = 6,
    Shop = 7,
};

// "Gameplay" for SceneID::Gameplay; an empty string for a value outside the list.
const char* SceneName(SceneID scene);
std::optional<SceneID> SceneIDFromName(const std::string& name);

}  // namespace wob
