#pragma once
#include <filesystem>
#include <string>

namespace wob {

// Resource paths are plain relative names under the content root ("Levels/Level12",
// "Skins/Preview/Lava"): letters, digits, space, '_', '-', '.', and '/' between non-empty
// parts, none of them "." or "..". Anything else never reaches the file system.
struct ResourcePath {
    // True for a well-formed path; otherwise false with the reason in `why`.
    static bool IsValid(const std::string& path, std::string* why = nullptr);

    enum class Outcome { Found, Refused, Missing };
    struct Lookup {
        Outcome outcome = Outcome::Missing;
        std::filesystem::path file;  // the canonical file when found, else where it was looked for
        std::string why;             // the reason when refused
    };
    // Finds `path` + `extension` under `root`. A file whose canonical place is outside the
    // canonical root (a symbolic link out of it) is refused like a bad name.
    static Lookup Resolve(const std::filesystem::path& root, const std::string& path, const std::string& extension);
};

}  // namespace wob
