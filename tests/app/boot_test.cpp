// The built program, run headless like a player's session: it must quit cleanly after its
// frames and leave the profile record in an SQLite store in the data folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// POSIX leaves this declaration to the program. It is passed to posix_spawn so the child runs with
// the same environment as the test process.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the spawn itself fails, so a program that never started cannot pass for
// one that exited with 0.
struct GameRun {
    int exitCode = -1;
    std::string log;
};

// Runs the program with `args` (no shell), its output going to a file we read back.
GameRun RunGame(const std::vector<std::string>& args, const fs::path& logFile) {
    // argv will hold raw pointers into these strings, so the list must be complete before the
    // first pointer is taken and must outlive the spawn call. A later insert could reallocate and
    // leave the pointers dangling.
    std::vector<std::string> all{WOB_BINARY_DIR "/wobbleway"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order matters: descriptor 1 is opened on the log first, then 2 is duplicated from it.
    // Both streams then share one file offset, so errors and normal output follow each other
    // instead of overwriting.
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    GameRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal is reported the way a shell does it, as 128 plus the signal
        // number: signal 11 gives 139.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after waitpid has returned, so the log is complete.
    std::ifstream in(logFile);
    std::stringstream ss;
    ss << in.rdbuf();
    run.log = ss.str();
    return run;
}

// The SQLite database files the program left in `dir`, found by their header.
std::vector<fs::path> Databases(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream f(entry.path(), std::ios::binary);
        char header[16] = {};
        f.read(header, sizeof header);
        // The length is given because the sixteenth header byte is a null, at which a string built
        // from the bare literal would stop. A file shorter than 16 bytes fails the gcount test.
        if (f.gcount() == 16 && std::string(header, 16) == std::string("SQLite format 3\0", 16))
            out.push_back(entry.path());
    }
    return out;
}

// Gives back an empty string for each kind of failure: the store does not open, the table or key
// is absent, or the value is null. The caller needs just one check.
std::string ReadStoredText(const fs::path& db, const std::string& key) {
    sqlite3* handle = nullptr;
    std::string value;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(st, 0);
                if (text) value = reinterpret_cast<const char*>(text);
            }
        }
        sqlite3_finalize(st);
    }
    // SQLite usually hands out a handle even when opening fails, so the close stands outside the
    // success branch. Closing a null handle does nothing.
    sqlite3_close(handle);
    return value;
}

TEST(Boot, HeadlessSessionQuitsCleanlyAndLeavesTheProfileInTheStore) {
    // The process id keeps simultaneous runs apart. Clearing the folder first removes what an
    // earlier process with the same id may have left, which would spoil the first-launch check.
    const fs::path dir = fs::temp_directory_path() / ("wob-boot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path data = dir / "data";

    GameRun first = RunGame({"--headless", "--verbose", "--frames", "120", "--data-dir", data.string()}, dir / "first.log");
    ASSERT_EQ(first.exitCode, 0) << first.log;
    EXPECT_NE(first.log.find("Init game data!"), std::string::npos) << "a new data folder is a first launch\n"
                                                                     << first.log;
    std::vector<fs::path> dbs = Databases(data);
    ASSERT_EQ(dbs.size(), 1u) << "one SQLite store in " << data;

    const std::string text = ReadStoredText(dbs[0], "user.dat");
    ASSERT_FALSE(text.empty()) << "no \"user.dat\" in " << dbs[0];
    // With exceptions off, malformed text gives a discarded value, which then fails is_object. The
    // ordered type keeps the keys as they were written, where the plain json type would sort them,
    // so the comparison below checks the stored order too.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
    ASSERT_TRUE(j.is_object()) << text;
    std::vector<std::string> order;
    for (auto it = j.begin(); it != j.end(); ++it) order.push_back(it.key());
    EXPECT_EQ(order, (std::vector<std::string>{"vip", "firstOpen", "rateShowed", "coins", "level", "currentSkin",
                                                "ownedSkins", "skinProgress", "unlockSkinIndex", "keyAmount"}));
    EXPECT_EQ(j["vip"], false);
    EXPECT_EQ(j["firstOpen"], false) << "the session ended in an orderly quit";
    EXPECT_EQ(j["rateShowed"], false);
    EXPECT_TRUE(j["coins"].is_number_integer());
    EXPECT_TRUE(j["level"].is_number_integer());
    EXPECT_GE(j["level"].get<int>(), 0);
    EXPECT_EQ(j["currentSkin"], "Default");
    EXPECT_TRUE(j["ownedSkins"].is_array());
    EXPECT_TRUE(j["skinProgress"].is_number());
    EXPECT_TRUE(j["unlockSkinIndex"].is_number_integer());
    EXPECT_TRUE(j["keyAmount"].is_number_integer());

    // The next session finds the record it left.
    GameRun second = RunGame({"--headless", "--verbose", "--frames", "5", "--data-dir", data.string()}, dir / "second.log");
    ASSERT_EQ(second.exitCode, 0) << second.log;
    EXPECT_EQ(second.log.find("Init game data!"), std::string::npos) << second.log;
    // A failed ASSERT returns before this point, which leaves the folder and both logs on disk to
    // look at.
    fs::remove_all(dir);
}

}  // namespace
