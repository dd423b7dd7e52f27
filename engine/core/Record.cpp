/*
 * Turns a field list into JSON text and back by running the caller's callback against a writer or
 * a reader. Reading only gets as far as the callback once the text has parsed to an object.
 */
#include "engine/core/Record.h"

#include "engine/core/JsonArchive.h"
#include "engine/core/JsonText.h"

namespace wob {

std::string WriteRecord(const std::function<void(Archive&)>& serialize) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    JsonWriter<nlohmann::ordered_json> writer(out);
    serialize(writer);
    return out.dump();
}

bool ReadRecord(const std::string& text, const std::function<void(Archive&)>& serialize, std::string& error,
                std::vector<std::string>& problems) {
    std::optional<nlohmann::json> parsed = ParseJsonText(text, error);
    if (!parsed) return false;
    if (!parsed->is_object()) {
        error = std::string("JSON ") + parsed->type_name() + " where an object belongs";
        return false;
    }
    JsonReader reader(*parsed, "saved record");
    // Both settings must be in place before the callback runs, as that call does the reading.
    reader.exactKinds = true;
    reader.problems = &problems;
    serialize(reader);
    return true;
}

std::string JoinProblems(const std::vector<std::string>& problems) {
    std::string out;
    for (size_t i = 0; i < problems.size(); ++i) {
        // Two notes "a" and "b" give "a; b"; an empty list gives an empty string.
        if (i) out += "; ";
        out += problems[i];
    }
    return out;
}

}  // namespace wob
