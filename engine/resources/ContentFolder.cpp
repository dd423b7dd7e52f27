/*
 * Works out folders from the place of the program file, first in the installed layout and then
 * beside the program.
 */
#include "engine/resources/ContentFolder.h"

#include <system_error>

namespace fs = std::filesystem;

namespace wob {

fs::path ContentFolder::ProgramFile(const fs::path& fallback) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self;
    fs::path absolute = fs::absolute(fallback, ec);
    return ec ? fallback : absolute;
}

// `programDir` must carry no trailing slash, as its parent is taken: `/opt/x/bin` with app `game`
// gives `/opt/x/share/game`, then `/opt/x/bin/content`.
std::vector<fs::path> ContentFolder::Candidates(const fs::path& programDir, const std::string& app) {
    return {programDir.parent_path() / "share" / app, programDir / "content"};
}

std::optional<fs::path> ContentFolder::Find(const fs::path& programDir, const std::string& app) {
    for (const fs::path& dir : Candidates(programDir, app)) {
        std::error_code ec;
        if (fs::is_directory(dir, ec)) return dir;
    }
    return std::nullopt;
}

fs::path ContentFolder::LocaleFolder(const fs::path& programDir, const std::string& domain) {
    const fs::path candidates[] = {programDir.parent_path() / "share" / "locale", programDir / "locale"};
    for (const fs::path& dir : candidates) {
        std::error_code ec;
        // A folder that cannot be opened yields an end iterator with `ec` set, so the body is
        // skipped and the next candidate gets its turn.
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (fs::is_regular_file(entry.path() / "LC_MESSAGES" / (domain + ".mo"), ec)) return dir;
    }
    return candidates[0];
}

}  // namespace wob
