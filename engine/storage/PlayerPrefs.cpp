/*
 * Passes each call on to one process-wide store held by Current(). That pointer starts as a
 * MemoryStore and Use never leaves it null, so Store() can dereference it without a check.
 */
#include "engine/storage/PlayerPrefs.h"

#include "engine/storage/MemoryStore.h"

namespace wob {

namespace {
std::unique_ptr<KeyValueStore>& Current() {
    static std::unique_ptr<KeyValueStore> store = std::make_unique<MemoryStore>();
    return store;
}
}  // namespace

void PlayerPrefs::Use(std::unique_ptr<KeyValueStore> store) {
    Current() = store ? std::move(store) : std::make_unique<MemoryStore>();
}
// The reference is good only until the next Use, which destroys the store it points to.
KeyValueStore& PlayerPrefs::Store() { return *Current(); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
// The store's success result is dropped here; a caller that needs it must go through Store().
void PlayerPrefs::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }

}  // namespace wob
