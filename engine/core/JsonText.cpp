#include "engine/core/JsonText.h"

namespace wob {

int JsonNesting(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > deepest) deepest = depth;
                if (deepest > limit) return deepest;
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error, int maxDepth) {
    if (JsonNesting(text, maxDepth) > maxDepth) {
        error = "lists and objects are nested more than " + std::to_string(maxDepth) + " deep";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::string JsonPreview(const nlohmann::json& value, size_t maxChars) {
    if (value.is_array()) return "a list of " + std::to_string(value.size()) + " entries";
    if (value.is_object()) return "an object of " + std::to_string(value.size()) + " members";
    std::string shown;
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        // Only the head is dumped, so a huge string costs no more than a short one.
        shown = nlohmann::json(s.substr(0, maxChars)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (s.size() > maxChars) shown.insert(shown.size() - 1, "...");
    } else {
        shown = value.dump();
    }
    if (shown.size() > maxChars + 5) shown = shown.substr(0, maxChars) + "...";
    return shown;
}

}  // namespace wob
