/*
 * Turns a resource name into a file in two stages: the text of the name is checked first, then the
 * place the file really has on disk. `Resolve` runs both, so a name that fails the first stage
 * touches no file.
 */
#include "engine/resources/ResourcePath.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace wob {

namespace {
bool Allowed(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
           c == '-' || c == '.' || c == '/';
}

// Space, control characters and bytes from 0x7F up are given in hex so that they show in a log: a
// tab becomes `0x09`.
std::string Describe(char c) {
    if (c >= 0x21 && c < 0x7f) return std::string("'") + c + "'";
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned char>(c));
    return buf;
}

// Compares whole path parts, not text, so `/data/content2/a` is not inside `/data/content`. The
// root itself does not count as inside either.
bool Inside(const fs::path& root, const fs::path& file) {
    auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return r == root.end() && f != file.end();
}
}  // namespace

bool ResourcePath::IsValid(const std::string& path, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (path.empty()) return fail("the path is empty");
    if (path.size() > 512) return fail("the path is longer than 512 characters");
    if (path.front() == '/') return fail("it starts with '/'");
    for (char c : path) {
        if (c == '\0') return fail("it contains a NUL");
        if (c == '\\') return fail("it contains a backslash");
        if (!Allowed(c)) return fail("it contains the character " + Describe(c));
    }
    size_t start = 0;
    // `<=` gives a trailing slash its own last round: for "a/" the second round starts at 2, the
    // size, finds an empty part and refuses the path.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty()) return fail("it has an empty part");
        if (part == "..") return fail("it goes up with '..'");
        if (part == ".") return fail("it has a '.' part");
        start = end + 1;
    }
    return true;
}

ResourcePath::Lookup ResourcePath::Resolve(const fs::path& root, const std::string& path,
                                           const std::string& extension) {
    Lookup out;
    if (!IsValid(path, &out.why)) {
        out.outcome = Outcome::Refused;
        return out;
    }
    out.file = root / (path + extension);
    std::error_code ec;
    // From here a plain return leaves the outcome at its default, `Missing`.
    if (!fs::exists(out.file, ec)) return out;
    // The root is made canonical too; if it were reached through a link, no canonical file would
    // match it.
    fs::path realRoot = fs::canonical(root, ec);
    if (ec) return out;
    fs::path realFile = fs::canonical(out.file, ec);
    if (ec) return out;
    if (!Inside(realRoot, realFile)) {
        out.outcome = Outcome::Refused;
        out.why = "it leads outside the content root (to " + realFile.string() + ")";
        return out;
    }
    if (!fs::is_regular_file(realFile, ec)) return out;
    out.outcome = Outcome::Found;
    out.file = realFile;
    return out;
}

}  // namespace wob
