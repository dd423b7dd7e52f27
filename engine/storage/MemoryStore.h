#pragma once
#include <map>
#include <string>
#include <variant>

#include "engine/storage/KeyValueStore.h"

namespace wob {

// A store that lives as long as the object: tests, tools, and the fallback when no database
// can be used.
class MemoryStore final : public KeyValueStore {
public:
    int GetInt(const std::string& key, int defaultValue = 0) override;
    bool SetInt(const std::string& key, int value) override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) override;
    bool SetFloat(const std::string& key, float value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    bool DeleteKey(const std::string& key) override;
    bool DeleteAll() override;

    size_t Size() const { return values_.size(); }

private:
    std::map<std::string, std::variant<int, float, std::string>> values_;
};

}  // namespace wob
