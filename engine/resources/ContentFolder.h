#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wob {

// Where a program finds its content when no folder is given on the command line, judged from
// where the program itself lies, so nothing of the machine it was built on is kept in it:
// installed, `<prefix>/share/<app>` beside `<prefix>/bin`; in a build tree, a `content` folder
// (or link) beside the program.
class ContentFolder {
public:
    // The running program's own file (through /proc/self/exe), or `fallback` made absolute
    // when the system does not say.
    static std::filesystem::path ProgramFile(const std::filesystem::path& fallback);
    // The folders tried, in order, for a program in `programDir`.
    static std::vector<std::filesystem::path> Candidates(const std::filesystem::path& programDir,
                                                         const std::string& app);
    // The first candidate that is a folder.
    static std::optional<std::filesystem::path> Find(const std::filesystem::path& programDir, const std::string& app);
    // The folder of the program's message catalogues (`<code>/LC_MESSAGES/<domain>.mo`):
    // `<prefix>/share/locale` when installed, `locale` beside the program in a build tree; the
    // first that holds a catalogue of `domain` (the installed place when none does).
    static std::filesystem::path LocaleFolder(const std::filesystem::path& programDir, const std::string& domain);
};

}  // namespace wob
