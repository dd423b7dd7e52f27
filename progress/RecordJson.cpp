/*
 * Moves values between JSON and record fields. ParseRecordText yields an object, a RecordReader
 * over it fills fields one at a time, and JoinProblems turns the reader's notes into one line. The
 * reader only refers to the object, so the object must outlive it. A field is assigned only after
 * its member has passed the checks, so a default set beforehand survives a bad member.
 */
#include "progress/RecordJson.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/JsonText.h"

namespace wob {

const nlohmann::json* RecordReader::Member(const char* name) const {
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
}

void RecordReader::Note(const char* name, const char* expected, const nlohmann::json& got) {
    problems_.push_back(std::string("'") + name + "' should be " + expected + ", found " + JsonPreview(got));
}

void RecordReader::Bool(const char* name, bool& field) {
    const nlohmann::json* m = Member(name);
    if (!m) return;
    if (m->is_boolean())
        field = m->get<bool>();
    else
        Note(name, "true or false", *m);
}

void RecordReader::Int32(const char* name, int32_t& field) {
    const nlohmann::json* m = Member(name);
    if (!m) return;
    if (m->is_number_integer()) {
        // Unsigned and signed 64-bit values both land here; only those a 32-bit field holds fit.
        if (m->is_number_unsigned()) {
            uint64_t u = m->get<uint64_t>();
            // 3000000000 fits 64 bits but is above 2147483647, so it falls through to the note and
            // the field keeps its value.
            if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                field = static_cast<int32_t>(u);
                return;
            }
        } else {
            int64_t v = m->get<int64_t>();
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                field = static_cast<int32_t>(v);
                return;
            }
        }
        Note(name, "a 32-bit whole number", *m);
        return;
    }
    // Fractional notation ends up here too: 2.0 is a float to the JSON library and is not taken as
    // 2.
    Note(name, "a whole number", *m);
}

void RecordReader::Float(const char* name, float& field) {
    const nlohmann::json* m = Member(name);
    if (!m) return;
    if (m->is_number()) {
        double v = m->get<double>();
        // Casting a double outside the float range is undefined, so 1e39 is refused before the
        // cast.
        if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) {
            field = static_cast<float>(v);
            return;
        }
    }
    Note(name, "a number", *m);
}

void RecordReader::String(const char* name, std::string& field) {
    const nlohmann::json* m = Member(name);
    if (!m) return;
    if (m->is_string())
        field = m->get<std::string>();
    else
        Note(name, "a string", *m);
}

void RecordReader::StringList(const char* name, std::vector<std::string>& field) {
    const nlohmann::json* m = Member(name);
    if (!m) return;
    if (!m->is_array()) {
        Note(name, "a list of strings", *m);
        return;
    }
    // Collected apart and moved in at the end, so the saved list replaces the default whole: "a",
    // 5, "b" gives a, b and one note, and an empty array gives an empty list.
    std::vector<std::string> out;
    for (const auto& entry : *m) {
        if (entry.is_string())
            out.push_back(entry.get<std::string>());
        else
            Note(name, "a list of strings (entry dropped)", entry);
    }
    field = std::move(out);
}

RecordParse ParseRecordText(const std::string& text, nlohmann::json& object, std::string& error) {
    std::optional<nlohmann::json> parsed = ParseJsonText(text, error);
    if (!parsed) return RecordParse::Malformed;
    if (!parsed->is_object()) {
        error = std::string("JSON ") + parsed->type_name() + " where an object belongs";
        return RecordParse::Malformed;
    }
    // On both failures above, the caller's object is left untouched.
    object = std::move(*parsed);
    return RecordParse::Ok;
}

double ShortestFloat(float value) {
    // JSON has no infinity or NaN, so they become 0.
    if (!std::isfinite(value)) return 0.0;
    char buffer[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same float;
    // reading those digits as a double then gives 0.3 instead of the widened float.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return static_cast<double>(value);
    double out = 0.0;
    std::from_chars(buffer, end, out);
    return out;
}

std::string JoinProblems(const std::vector<std::string>& problems) {
    std::string out;
    for (size_t i = 0; i < problems.size(); ++i) {
        if (i) out += "; ";
        out += problems[i];
    }
    return out;
}

}  // namespace wob
