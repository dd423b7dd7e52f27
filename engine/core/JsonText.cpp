#include "engine/core/JsonText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace wob {

namespace {

// Whether digits x 10^exp10 reads as `value`; if so, `out` is that decimal as a double. The text
// has no decimal point, so the C library's locale cannot change it.
bool ReadsAs(bool negative, unsigned long long digits, int exp10, float value, double& out) {
    char text[40];
    std::snprintf(text, sizeof text, "%s%llue%d", negative ? "-" : "", digits, exp10);
    if (std::strtof(text, nullptr) != value) return false;
    out = std::strtod(text, nullptr);
    return true;
}

}  // namespace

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

// The shortest decimal with n digits that reads back is the value rounded to n digits or, just
// above a power of two where the gap below is half the gap above, its neighbour on the far
// side. Fewer digits are tried first, so the first that reads back is the shortest; this is
// what a float's shortest `to_chars` gives, without needing it (the web build lacks it).
double ShortestFloat(float value) {
    if (!std::isfinite(value)) return 0.0;
    if (value == 0.0f) return static_cast<double>(value);
    const bool negative = value < 0;
    unsigned long long limit = 1;  // 10^n
    for (int n = 1; n <= 9; ++n) {
        limit *= 10;
        char text[48];
        std::snprintf(text, sizeof text, "%.*e", n - 1, static_cast<double>(value));
        unsigned long long digits = 0;
        const char* c = text;
        for (; *c && *c != 'e'; ++c)
            if (*c >= '0' && *c <= '9') digits = digits * 10 + static_cast<unsigned>(*c - '0');
        if (!*c) break;
        const int exponent = std::atoi(c + 1);  // of the first digit
        const int exp10 = exponent - (n - 1);
        // A whole number written in full costs no more characters than d.ddde+XX: then the
        // exact value is the shortest form.
        const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (std::abs(exponent) >= 100 ? 3 : 2);
        if (std::trunc(value) == value && exponent >= 0 && exponent + 1 <= scientificLength)
            return static_cast<double>(value);
        double out = 0.0;
        if (ReadsAs(negative, digits, exp10, value, out)) return out;
        char rounded[40];
        std::snprintf(rounded, sizeof rounded, "%llue%d", digits, exp10);
        const bool above = std::strtod(rounded, nullptr) > std::fabs(static_cast<double>(value));
        unsigned long long other = above ? digits - 1 : digits + 1;
        int otherExp10 = exp10;
        if (other == limit) other = limit / 10, ++otherExp10;
        else if (other < limit / 10) other = limit - 1, --otherExp10;
        if (ReadsAs(negative, other, otherExp10, value, out)) return out;
    }
    return static_cast<double>(value);  // nine digits always read back; not reached
}

}  // namespace wob
