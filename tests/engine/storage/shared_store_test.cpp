// A saves file that this copy of the game cannot write to: another copy holds it, or the file
// and its folder are read-only. The saves are still the player's: they are loaded and played
// from memory, and nothing this copy does reaches the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ScratchDir.h"
#include "engine/log/Log.h"
#include "engine/storage/SqliteStore.h"

namespace fs = std::filesystem;

namespace wob::test {
namespace {

// Runs `body` in a child process and returns what it exits with.
template <class Body>
int InChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        Log::SetQuiet(true);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SharedStore, ASecondCopyPlaysOnTheFirstCopysSavesInMemoryAndCostsItNothing) {
    ScratchDir dir;
    const fs::path file = dir / "wobbleway.db";
    auto first = SqliteStore::Open(file);
    ASSERT_TRUE(first->IsPersistent());
    first->SetInt("coins", 500);

    Log::Clear();
    auto second = SqliteStore::Open(file);
    EXPECT_FALSE(second->IsPersistent());
    EXPECT_TRUE(Log::Contains("another copy of the game is running on it", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("its saves are loaded, but this session's progress will not be kept", LogLevel::Error));
    EXPECT_EQ(second->GetInt("coins"), 500);
    EXPECT_TRUE(second->SetInt("coins", 1));  // the second copy's own play, kept in memory
    EXPECT_EQ(second->GetInt("coins"), 1);
    EXPECT_TRUE(first->SetInt("coins", 700));

    // Another process is held off the same way.
    EXPECT_EQ(InChild([&] {
                  auto other = SqliteStore::Open(file);
                  return other->IsPersistent() ? 1 : other->GetInt("coins") == 700 ? 0 : 2;
              }),
              0);

    second.reset();
    first.reset();
    auto later = SqliteStore::Open(file);
    EXPECT_TRUE(later->IsPersistent()) << "the lock goes with the copy that held it";
    EXPECT_EQ(later->GetInt("coins"), 700);
}

TEST(SharedStore, AReadOnlyStoreIsLoadedAndSaysItsProgressIsNotKept) {
    ScratchDir dir;
    const fs::path folder = dir / "data";
    const fs::path file = folder / "wobbleway.db";
    {
        auto store = SqliteStore::Open(file);
        store->SetString("user.dat", R"({"coins":4321,"level":17})");
    }
    fs::remove(file.string() + ".lock");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    const std::string before = ReadFile(file);

    // Permissions do not hold back the superuser, so the reader runs as nobody.
    const int got = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        Log::Clear();
        auto store = SqliteStore::Open(file);
        if (store->IsPersistent()) return 1;
        if (store->GetString("user.dat") != R"({"coins":4321,"level":17})") return 2;
        if (!Log::Contains("its saves are loaded, but this session's progress will not be kept", LogLevel::Error))
            return 3;
        if (!store->SetString("user.dat", "{}") || store->GetString("user.dat") != "{}") return 4;
        return 0;
    });
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(got, 0) << "1: claimed to save, 2: saves not loaded, 3: no message, 4: cannot play on";
    EXPECT_EQ(ReadFile(file), before) << "the file is left as it was";
}

}  // namespace
}  // namespace wob::test
