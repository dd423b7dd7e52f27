/*
 * Keeps each test away from real player data and from its neighbours, and lets it count saves.
 * Set-up swaps the preference store, data folder and content root before the engine is built, so
 * that the first service to load already reads the test's own state. Tests then drive frames
 * through the engine and ask the store how often a key was written. Tear-down drops the engine
 * first, because its shutdown can still save, and only then gives up the store and the folder.
 */
#pragma once
// Shared set-up of the progress suites: a fresh engine, a store that counts its writes, a
// temporary data folder and the real content root, with every service singleton forgotten.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "foundation/EventManager.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/Profile.h"
#include "progress/ShopManager.h"
#include "progress/UserSettings.h"

namespace wob::testing {

// A memory store that remembers how often each key was written.
class CountingStore final : public KeyValueStore {
public:
    int GetInt(const std::string& k, int d = 0) override { return inner.GetInt(k, d); }
    // The count goes up before the inner store answers, so a refused write counts too. Deletes are
    // not counted.
    bool SetInt(const std::string& k, int v) override { return ++writes[k], inner.SetInt(k, v); }
    float GetFloat(const std::string& k, float d = 0.0f) override { return inner.GetFloat(k, d); }
    bool SetFloat(const std::string& k, float v) override { return ++writes[k], inner.SetFloat(k, v); }
    std::string GetString(const std::string& k, const std::string& d = "") override { return inner.GetString(k, d); }
    bool SetString(const std::string& k, const std::string& v) override { return ++writes[k], inner.SetString(k, v); }
    bool HasKey(const std::string& k) override { return inner.HasKey(k); }
    bool DeleteKey(const std::string& k) override { return inner.DeleteKey(k); }
    bool DeleteAll() override { return inner.DeleteAll(); }

    int Writes(const std::string& key) const {
        auto it = writes.find(key);
        return it == writes.end() ? 0 : it->second;
    }

    MemoryStore inner;
    std::map<std::string, int> writes;
};

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<CountingStore>();
        // The raw pointer is taken before the move, as ownership passes to PlayerPrefs; it is good
        // only until tear-down replaces the store.
        store = owned.get();
        PlayerPrefs::Use(std::move(owned));
        // Process id and test name together keep test processes running side by side out of each
        // other's folder.
        dataDir = std::filesystem::temp_directory_path() /
                  ("wob-progress-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        DataFolder::SetOverride(dataDir);
        Resources::SetRoot(WOB_CONTENT_DIR);
        Log::Clear();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine.reset();
        Resources::UnloadAll();
        PlayerPrefs::Use(nullptr);
        DataFolder::SetOverride({});
        std::filesystem::remove_all(dataDir);
    }

    std::unique_ptr<Engine> engine;
    CountingStore* store = nullptr;
    std::filesystem::path dataDir;
};

}  // namespace wob::testing
