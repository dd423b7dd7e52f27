#pragma once
// The set-up shared by the suites here that load the shipped scenes: every game service back to
// a first launch, saves in memory, a scratch data folder, resources read from the shipped content.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AssetManager.h"
#include "app/DontDestroy.h"
#include "app/SceneMaster.h"
#include "app/SoundControl.h"
#include "app/SoundManager.h"
#include "blob/pool/CoolPool.h"
#include "engine/resources/Resources.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "foundation/EventManager.h"
#include "progress/Profile.h"
#include "progress/ShopManager.h"
#include "progress/UserSettings.h"

namespace wob::test {

// Returns the scratch data folder ("wob-<tag>-<pid>" in the temp folder), made and in use.
inline std::filesystem::path StartFromFirstLaunch(const std::string& tag) {
    for (auto reset : {&Profile::ResetForTests, &ShopManager::ResetForTests, &UserSettings::ResetForTests,
                       &EventManager::ResetForTests, &SceneMaster::ResetForTests, &SoundManager::ResetForTests,
                       &AssetManager::ResetForTests, &DontDestroy::ResetForTests, &CoolPool::ResetForTests})
        reset();
    SoundControl::Instance.Reset();
    PlayerPrefs::Use(std::make_unique<MemoryStore>());
    auto dataDir = std::filesystem::temp_directory_path() / ("wob-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    DataFolder::SetOverride(dataDir);
    Resources::UnloadAll();
    Resources::SetRoot(WOB_CONTENT_DIR);
    return dataDir;
}

}  // namespace wob::test
