#pragma once
#include <memory>
#include <string>

#include "engine/storage/KeyValueStore.h"

namespace wob {

// The game's key-value store under its usual names. It reaches the store set with `Use`
// (the program opens a `SqliteStore` in the data folder); until one is set it is a
// `MemoryStore`, so tests and tools never touch a player's saves by accident.
class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Every write is already committed when it returns; kept for callers that ask anyway.
    static void Save() {}

    // Replaces the store (the old one is closed). Null puts a fresh `MemoryStore` in place.
    static void Use(std::unique_ptr<KeyValueStore> store);
    static KeyValueStore& Store();
};

}  // namespace wob
