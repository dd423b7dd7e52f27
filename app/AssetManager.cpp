#include "app/AssetManager.h"

#include <cstdint>

#include "engine/resources/Resources.h"
#include "progress/Profile.h"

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

}  // namespace wob
