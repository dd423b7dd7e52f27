#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace wob {

// Parsing JSON that comes from outside the program (content files, saved records). The code
// that walks a parsed value (object trees, copies, messages) recurses, so a text nested deeper
// than any file of ours is refused before it is parsed; the deepest shipped file nests 14 levels.
constexpr int MAX_JSON_DEPTH = 128;

// The deepest nesting of arrays and objects in `text`; stops counting past `limit`.
int JsonNesting(std::string_view text, int limit = MAX_JSON_DEPTH);

// The parsed value, or nothing with `error` saying why (not JSON, or nested too deeply).
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error,
                                            int maxDepth = MAX_JSON_DEPTH);

// A short, bounded picture of a value for a log line: scalars as written (long strings cut),
// lists and objects by their size, never walked.
std::string JsonPreview(const nlohmann::json& value, size_t maxChars = 40);

// The double whose JSON text is `value` the way a person would write it: the fewest digits
// that read back as the same float (0.3f goes out as 0.3, not 0.30000001192092896), and a
// whole number in full where that is no longer (33584488). Not finite: 0.
double ShortestFloat(float value);

}  // namespace wob
