#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wob {

// Reading a saved record member by member. A record is matched by member name: unknown
// members are ignored and absent ones keep the field's default. A member of the wrong kind
// (a string where a number belongs, a number too big for 32 bits) is treated as absent and
// noted in `problems`, so one bad member never costs the player the rest of the record.
class RecordReader {
public:
    explicit RecordReader(const nlohmann::json& object) : object_(object) {}

    void Bool(const char* name, bool& field);
    void Int32(const char* name, int32_t& field);
    void Float(const char* name, float& field);
    void String(const char* name, std::string& field);
    // Non-string entries are dropped (and noted); the string entries are kept in order.
    void StringList(const char* name, std::vector<std::string>& field);

    const std::vector<std::string>& Problems() const { return problems_; }

private:
    const nlohmann::json* Member(const char* name) const;
    void Note(const char* name, const char* expected, const nlohmann::json& got);

    const nlohmann::json& object_;
    std::vector<std::string> problems_;
};

// The result of parsing a stored record text.
enum class RecordParse {
    Ok,         // a JSON object; members read (some may have been skipped, see problems)
    Malformed,  // not JSON, or JSON but not an object: nothing could be read
};

// Parses `text` into a JSON object. On Malformed, `error` says why.
RecordParse ParseRecordText(const std::string& text, nlohmann::json& object, std::string& error);

// A float written the way a person would read it: 0.3f goes out as 0.3, not 0.30000001192092896.
double ShortestFloat(float value);

// Joins problem notes for one log line.
std::string JoinProblems(const std::vector<std::string>& problems);

}  // namespace wob
