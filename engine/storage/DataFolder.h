#pragma once
#include <filesystem>
#include <string>

namespace wob {

// The player's data folder: "$XDG_DATA_HOME/wobbleway", or "~/.local/share/wobbleway" when
// that is unset (or not absolute); `--data-dir` overrides it. The saves database lives here,
// and the profile's reset deletes its old record files here.
class DataFolder {
public:
    static std::filesystem::path Path();
    // An empty path goes back to the XDG default.
    static void SetOverride(const std::filesystem::path& folder);
    // Creates the folder if needed; false (logged) when that fails.
    static bool Ensure();

    // Deletes the plain file `name` inside the folder. Anything else (a separator, "..",
    // a NUL, a folder) is refused with a log line. A missing file is no error. True when a
    // file was deleted.
    static bool DeleteFile(const std::string& name);
    static bool IsPlainFileName(const std::string& name);
};

}  // namespace wob
