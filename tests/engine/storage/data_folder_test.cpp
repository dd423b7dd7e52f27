/*
 * Checks where the data folder is placed and what may be deleted from it. The location tests
 * change environment variables and a process-wide override, so the first are restored by a guard
 * and the second is cleared at the end of each test. The deletion test builds files inside, beside
 * and outside the folder, then checks both the result and the log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>
#include <filesystem>
#include <string>

#include "ScratchDir.h"
#include "engine/log/Log.h"
#include "engine/storage/DataFolder.h"

namespace fs = std::filesystem;

namespace wob::test {
namespace {

// Sets environment variables for one test and restores them afterwards.
class EnvGuard {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Undone newest first, because one variable may be set several times: XDG_DATA_HOME is saved
    // three times below, and only its first entry holds the value from before the test.
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DataFolder, FollowsXdgThenHomeAndTheOverrideWins) {
    EnvGuard env;
    // An override left set would hide the environment variables tested next.
    DataFolder::SetOverride({});
    env.Set("HOME", "/home/player");
    env.Set("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(DataFolder::Path(), fs::path("/data/xdg/wobbleway"));
    env.Set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DataFolder::Path(), fs::path("/home/player/.local/share/wobbleway"));
    env.Set("XDG_DATA_HOME", "relative/dir");  // the XDG rules say to ignore a relative value
    EXPECT_EQ(DataFolder::Path(), fs::path("/home/player/.local/share/wobbleway"));
    DataFolder::SetOverride("/tmp/given");
    EXPECT_EQ(DataFolder::Path(), fs::path("/tmp/given"));
    DataFolder::SetOverride({});
}

TEST(DataFolder, DeletesOnlyPlainFilesInsideIt) {
    ScratchDir dir;
    ScratchDir outside;
    DataFolder::SetOverride(dir / "data");
    ASSERT_TRUE(DataFolder::Ensure());
    dir.Write("data/user.dat", "{}");
    dir.Write("data/keep/inner", "x");
    dir.Write("sibling", "must stay");
    outside.Write("target", "must stay");
    fs::create_symlink(outside / "target", dir / "data" / "link");

    Log::Clear();
    EXPECT_TRUE(DataFolder::DeleteFile("user.dat"));
    EXPECT_FALSE(fs::exists(dir / "data" / "user.dat"));
    EXPECT_FALSE(DataFolder::DeleteFile("shop_save")) << "missing is fine";
    EXPECT_EQ(Log::Entries().size(), 0u) << "a missing file is no error";

    // The last name is six bytes with a zero in the middle, which a C string would cut to `user`.
    // The backslash is refused although Linux allows it in a file name.
    const std::vector<std::string> refused = {"", ".", "..", "../sibling", "keep/inner", "a\\b", "/etc/passwd",
                                              std::string("user\0x", 6)};
    for (const std::string& bad : refused) {
        Log::Clear();
        EXPECT_FALSE(DataFolder::DeleteFile(bad)) << bad;
        EXPECT_TRUE(Log::Contains("refused", LogLevel::Warning)) << bad;
    }
    Log::Clear();
    EXPECT_FALSE(DataFolder::DeleteFile("keep"));
    EXPECT_TRUE(Log::Contains("it is a folder", LogLevel::Warning));
    EXPECT_TRUE(fs::exists(dir / "data" / "keep" / "inner"));
    EXPECT_TRUE(fs::exists(dir / "sibling"));

    // A link is removed itself; what it points at stays.
    EXPECT_TRUE(DataFolder::DeleteFile("link"));
    // Asks about the link itself; `exists` would follow it to the target.
    EXPECT_FALSE(fs::is_symlink(dir / "data" / "link"));
    EXPECT_EQ(ReadFile(outside / "target"), "must stay");
    DataFolder::SetOverride({});
}

}  // namespace
}  // namespace wob::test
