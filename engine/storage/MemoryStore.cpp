/*
 * Keeps values in a map of variants that remember which kind was stored. The getters share Read,
 * and a setter replaces both the value and its kind.
 */
#include "engine/storage/MemoryStore.h"

namespace wob {

namespace {
template <class T, class Map>
T Read(const Map& values, const std::string& key, const T& fallback) {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    // No conversion between kinds: after SetInt("volume", 3), GetFloat("volume", 1.0f) gives 1.0,
    // not 3.0.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}
}  // namespace

int MemoryStore::GetInt(const std::string& key, int defaultValue) { return Read(values_, key, defaultValue); }
float MemoryStore::GetFloat(const std::string& key, float defaultValue) { return Read(values_, key, defaultValue); }
std::string MemoryStore::GetString(const std::string& key, const std::string& defaultValue) {
    return Read(values_, key, defaultValue);
}

bool MemoryStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    return true;
}
bool MemoryStore::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    return true;
}
bool MemoryStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    return true;
}

bool MemoryStore::HasKey(const std::string& key) { return values_.count(key) > 0; }
// True even when the key was absent, since it is gone either way.
bool MemoryStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    return true;
}
bool MemoryStore::DeleteAll() {
    values_.clear();
    return true;
}

}  // namespace wob
