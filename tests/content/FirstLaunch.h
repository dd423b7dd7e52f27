#pragma once
// The set-up shared by the suites here that load the shipped scenes: saves in memory, a scratch
// data folder, resources read from the shipped content. The game services start from a first
// launch with the test's own engine.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/PlayerPrefs.h"

namespace wob::test {

// Returns the scratch data folder ("wob-<tag>-<pid>" in the temp folder), made and in use.
inline std::filesystem::path StartFromFirstLaunch(const std::string& tag) {
    PlayerPrefs::Use(std::make_unique<MemoryStore>());
    auto dataDir = std::filesystem::temp_directory_path() / ("wob-" + tag + "-" + std::to_string(::getpid()));
    // A save left by an earlier process with the same id would make this launch not the first.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    DataFolder::SetOverride(dataDir);
    Resources::UnloadAll();
    Resources::SetRoot(WOB_CONTENT_DIR);
    return dataDir;
}

// Undoes StartFromFirstLaunch once the test's engine is gone: no store, no data folder override,
// nothing loaded, and the scratch folder removed.
inline void EndFirstLaunch(const std::filesystem::path& dataDir) {
    Resources::UnloadAll();
    PlayerPrefs::Use(nullptr);
    DataFolder::SetOverride({});
    std::filesystem::remove_all(dataDir);
}

}  // namespace wob::test
