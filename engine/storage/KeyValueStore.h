#pragma once
#include <string>

namespace wob {

// Integers, floats and strings by key: the game's settings and saved records. A missing key,
// or one that holds another kind of value, reads as the caller's default. Every write is
// committed before it returns; it returns false (after a log line) when it could not be.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual int GetInt(const std::string& key, int defaultValue = 0) = 0;
    virtual bool SetInt(const std::string& key, int value) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) = 0;
    virtual bool SetFloat(const std::string& key, float value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") = 0;
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual bool DeleteKey(const std::string& key) = 0;
    virtual bool DeleteAll() = 0;
};

}  // namespace wob
