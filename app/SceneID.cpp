/*
 * Maps screens to scene names and back through one table, so both directions agree.
 */
#include "app/SceneID.h"

#include <array>
#include <utility>

namespace wob {
namespace {
// The row count is written out, so a new screen needs a row and a larger count. A count above the
// rows would leave a null name for SceneIDFromName to compare with.
constexpr std::array<std::pair<SceneID, const char*>, 8> NAMES{{
    {SceneID::Main, "Main"},
    {SceneID::Gameplay, "Gameplay"},
    {SceneID::Home, "Home"},
    {SceneID::Result, "Result"},
    {SceneID::RewardSkin, "RewardSkin"},
    {SceneID::ChestRoom, "ChestRoom"},
    {SceneID::Settings, "Settings"},
    {SceneID::Shop, "Shop"},
}};
}  // namespace

const char* SceneName(SceneID scene) {
    for (const auto& [id, name] : NAMES)
        if (id == scene) return name;
    // Not null, because callers such as SceneMaster::CloseScene build a std::string from the
    // result.
    return "";
}

std::optional<SceneID> SceneIDFromName(const std::string& name) {
    for (const auto& [id, n] : NAMES)
        if (name == n) return id;
    return std::nullopt;
}

}  // namespace wob
