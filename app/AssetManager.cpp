#include "app/AssetManager.h"

#include <cstdint>

#include "engine/resources/Resources.h"
#include "progress/Profile.h"
#include "run/track/Level.h"

namespace wob {

WOB_REGISTER(AssetManager);

int AssetManager::WrapLevel(int profileLevel) {
    // In 64 bits, so the lowest int does not overflow on the way.
    const int64_t wrapped = (static_cast<int64_t>(profileLevel) - 1) % LEVEL_COUNT + 1;
    return static_cast<int>(wrapped);
}

GameObject* AssetManager::GetLevel() {
    Profile* profile = Profile::Instance();
    if (!profile) return nullptr;
    return GetLevel(WrapLevel(profile->Level()));
}

GameObject* AssetManager::GetLevel(int level) { return Resources::LoadTemplate(LevelPath(level)); }

GameObject* AssetManager::GetPlayableLevel(int level, int& played) {
    auto usable = [this](int n) -> GameObject* {
        if (n < 1 || n > LEVEL_COUNT || !Resources::Exists(LevelPath(n))) return nullptr;
        GameObject* found = GetLevel(n);
        return found && found->GetComponent<Level>() ? found : nullptr;
    };
    if (GameObject* found = GetLevel(level); found && found->GetComponent<Level>()) {
        played = level;
        return found;
    }
    const int start = level < 1 ? 1 : level > LEVEL_COUNT ? LEVEL_COUNT : level;
    for (int n = start; n >= 1; --n)
        if (GameObject* found = usable(n)) return played = n, found;
    for (int n = start + 1; n <= LEVEL_COUNT; ++n)
        if (GameObject* found = usable(n)) return played = n, found;
    played = 0;
    return nullptr;
}

}  // namespace wob
