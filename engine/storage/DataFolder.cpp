/*
 * Finds the folder for the player's files, creates it on request and deletes single files from it.
 * Path() works out the location anew on each call, so a changed override or environment takes
 * effect at once, and Ensure and DeleteFile both go through it.
 */
#include "engine/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/log/Log.h"

namespace fs = std::filesystem;

namespace wob {

namespace {
fs::path& Override() {
    static fs::path folder;
    return folder;
}

fs::path Home() {
    // An empty HOME counts as unset; the password database is asked next, and the temporary folder
    // is the last resort.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return fs::temp_directory_path();
}
}  // namespace

fs::path DataFolder::Path() {
    if (!Override().empty()) return Override();
    // The XDG rules say a relative value is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "wobbleway";
    return Home() / ".local" / "share" / "wobbleway";
}

void DataFolder::SetOverride(const fs::path& folder) { Override() = folder; }

bool DataFolder::Ensure() {
    std::error_code ec;
    fs::create_directories(Path(), ec);
    // create_directories also returns false when the folder already exists, so only ec tells a
    // failure.
    if (ec) {
        Log::Error("Data folder " + Path().string() + " cannot be created: " + ec.message());
        return false;
    }
    return true;
}

bool DataFolder::IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

bool DataFolder::DeleteFile(const std::string& name) {
    if (!IsPlainFileName(name)) {
        Log::Warning("Data folder: refused to delete '" + name + "': only a plain file name inside " +
                     Path().string() + " may be deleted");
        return false;
    }
    const fs::path target = Path() / name;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as existing and a link
    // to a folder is not taken for a folder.
    fs::file_status st = fs::symlink_status(target, ec);
    if (!fs::exists(st)) return false;
    if (fs::is_directory(st)) {
        Log::Warning("Data folder: refused to delete " + target.string() + ": it is a folder");
        return false;
    }
    // A symbolic link is removed itself; what it points at is never touched.
    if (!fs::remove(target, ec) && ec) {
        Log::Warning("Data folder: deleting " + target.string() + " failed: " + ec.message());
        return false;
    }
    return !ec;
}

}  // namespace wob
