// The built game killed at random moments while the autopilot plays and the result screen
// pays, session after session on one data folder: after every kill the store opens as it is
// (never moved aside as damaged), the profile record reads, and no gem or level already saved
// is lost. And two copies on one folder: the second plays from the first's saves in memory
// and leaves the first's progress alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/storage/SqliteStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Scratch {
    fs::path dir = fs::temp_directory_path() /
                   ("wob-kill-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Scratch() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() {
        std::error_code ec;
        if (!::testing::Test::HasFailure()) fs::remove_all(dir, ec);
    }
};

// Starts the game with its output going to files in `dir`; returns its process id.
pid_t Start(const fs::path& dir, const std::string& tag, const std::vector<std::string>& extra) {
    std::vector<std::string> args{WOB_BINARY_DIR "/wobbleway", "--headless", "--autoplay", "--data-dir",
                                  (dir / "data").string(), "--content", WOB_CONTENT_DIR};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, (dir / (tag + ".out")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&io, 2, (dir / (tag + ".err")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&io);
    return pid;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The saved profile's gems and level; false (with a reason) when the store or record is damaged.
bool ReadSaved(const fs::path& data, int& coins, int& level, std::string& why) {
    wob::Log::SetQuiet(true);
    auto store = wob::SqliteStore::Open(data / "wobbleway.db");
    wob::Log::SetQuiet(false);
    if (!store->MovedAside().empty()) return why = "the store was damaged and moved aside", false;
    if (!store->IsPersistent()) return why = "the store could not be opened for saving", false;
    if (!store->HasKey("user.dat")) return coins = 0, level = 1, true;
    const auto record = nlohmann::json::parse(store->GetString("user.dat"), nullptr, false);
    if (!record.is_object() || !record.value("coins", nlohmann::json()).is_number_integer() ||
        !record.value("level", nlohmann::json()).is_number_integer())
        return why = "user.dat does not read: " + store->GetString("user.dat"), false;
    coins = record["coins"].get<int>();
    level = record["level"].get<int>();
    return true;
}

// "user.dat" as stored, read without taking the game's lock (another copy may hold it).
std::string StoredRecord(const fs::path& data) {
    sqlite3* db = nullptr;
    std::string text;
    const std::string uri = "file:" + (data / "wobbleway.db").string() + "?mode=ro";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'user.dat'", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* v = sqlite3_column_text(st, 0)) text = reinterpret_cast<const char*>(v);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return text;
}

// Waits for the game's progress, however slow the build (sanitizers) or the machine: until
// `done` holds or the game has ended by itself; the long bound only keeps a hung game from
// stalling the suite. True when `done` holds.
template <typename Done>
bool WaitFor(pid_t pid, Done done) {
    for (int i = 0; i < 30000; ++i) {
        if (done()) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// The gems in the stored profile, 0 while there is none.
int StoredCoins(const fs::path& data) {
    const auto record = nlohmann::json::parse(StoredRecord(data), nullptr, false);
    return record.is_object() && record.contains("coins") && record["coins"].is_number_integer()
               ? record["coins"].get<int>()
               : 0;
}

TEST(KilledGame, EveryKillKeepsTheStoreAndEverySavedGem) {
    Scratch scratch;
    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int> lifeMs(0, 600);
    int coins = 0, level = 1;
    for (int round = 0; round < 16; ++round) {
        const pid_t pid = Start(scratch.dir, "round", {"--autoplay-runs", "1000"});
        ASSERT_GT(pid, 0);
        // Half the rounds are killed at any moment from the start (loading, the first run);
        // the others once a run has been paid, at any moment of the runs and saves after it.
        const bool paid = round % 2 == 0 || WaitFor(pid, [&] { return StoredCoins(scratch.dir / "data") > coins; });
        if (!paid) kill(pid, SIGKILL);
        ASSERT_TRUE(paid) << "round " << round << " never saved a paid run:\n" << ReadFile(scratch.dir / "round.err");
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself in round " << round << ":\n"
                                         << ReadFile(scratch.dir / "round.err");
        int nowCoins = 0, nowLevel = 0;
        std::string why;
        ASSERT_TRUE(ReadSaved(scratch.dir / "data", nowCoins, nowLevel, why)) << "round " << round << ": " << why;
        EXPECT_GE(nowCoins, coins) << "gems saved before round " << round << " were lost";
        // Past level 60 the profile goes on from a random lower level; a round is too short to
        // climb there from 50.
        if (level < 50) {
            EXPECT_GE(nowLevel, level) << "the level saved before round " << round << " was lost";
        }
        coins = nowCoins;
        level = nowLevel;
    }
    RecordProperty("final_coins", coins);
}

TEST(KilledGame, ASecondCopyOnTheSameFolderLeavesTheFirstCopysSavesAlone) {
    Scratch scratch;
    const pid_t first = Start(scratch.dir, "first", {"--autoplay-runs", "1000"});
    ASSERT_GT(first, 0);
    // Once the first copy has saved a paid run, it is held still (keeping its lock) and the
    // second copy plays through on the same folder.
    const bool paid = WaitFor(first, [&] { return StoredCoins(scratch.dir / "data") > 0; });
    kill(first, paid ? SIGSTOP : SIGKILL);
    ASSERT_TRUE(paid) << "the first copy never saved a paid run:\n" << ReadFile(scratch.dir / "first.err");
    const std::string before = StoredRecord(scratch.dir / "data");

    const pid_t second = Start(scratch.dir, "second", {"--autoplay-runs", "3"});
    ASSERT_GT(second, 0);
    int status = 0;
    waitpid(second, &status, 0);
    const std::string after = StoredRecord(scratch.dir / "data");
    kill(first, SIGKILL);
    waitpid(first, &status, 0);

    const std::string secondLog = ReadFile(scratch.dir / "second.err");
    EXPECT_NE(secondLog.find("another copy of the game is running on it"), std::string::npos) << secondLog;
    EXPECT_NE(ReadFile(scratch.dir / "second.out").find("\"gems\""), std::string::npos) << "the second copy played";
    EXPECT_EQ(after, before) << "the second copy wrote over the first copy's profile";
    int coins = 0, level = 0;
    std::string why;
    ASSERT_TRUE(ReadSaved(scratch.dir / "data", coins, level, why)) << why;
}

}  // namespace
