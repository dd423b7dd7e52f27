/*
 * Checks what opening a saves file does when that file cannot be used as it stands. Damaged bytes
 * or a wrong schema must send it aside and start an empty, persistent store in its place; a file
 * that is locked, too new to write or impossible to create must give a working store in memory.
 * Each test prepares a file in a scratch folder, opens it, then judges by MovedAside, IsPersistent
 * and the values read back, and often by the shared log, which is cleared just before the open.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ScratchDir.h"
#include "engine/log/Log.h"
#include "engine/storage/SqliteStore.h"

namespace fs = std::filesystem;

namespace wob::test {
namespace {

// A real saves file with enough in it to span many pages.
std::string HealthyDatabaseBytes(const ScratchDir& dir) {
    // Built under its own name, so a damage case can take these bytes without a store having
    // opened the file it is about to spoil.
    fs::path p = dir / "healthy.db";
    {
        auto store = SqliteStore::Open(p);
        for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(300, 'a' + i % 26));
    }
    return ReadFile(p);
}

// Returns void because the ASSERT macros need it; a failed one leaves only this helper, and the
// calling test carries on.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct DamageCase {
    const char* name;
    std::function<void(const ScratchDir&, const fs::path&)> damage;
};

class DamagedStore : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStore, IsMovedAsideAndAFreshStoreStarts) {
    ScratchDir dir;
    const fs::path file = dir / "wobbleway.db";
    GetParam().damage(dir, file);
    const std::string original = ReadFile(file);
    // Some damage cases open a store of their own to get healthy bytes, so the log is emptied only
    // after the damage.
    Log::Clear();

    auto store = SqliteStore::Open(file);
    ASSERT_FALSE(store->MovedAside().empty());
    const fs::path aside = store->MovedAside();
    EXPECT_EQ(aside.parent_path(), file.parent_path());
    EXPECT_EQ(aside.filename().string().rfind("wobbleway.db.broken-", 0), 0u) << aside;
    EXPECT_TRUE(ReadFile(aside) == original) << "the damaged bytes are kept for a look later";
    EXPECT_TRUE(Log::Contains(file.string(), LogLevel::Warning));
    EXPECT_TRUE(Log::Contains(aside.string(), LogLevel::Warning));

    EXPECT_TRUE(store->IsPersistent());
    // Several cases hold a row `key1`; finding it here would mean old rows had reached the fresh
    // store.
    EXPECT_FALSE(store->HasKey("key1"));
    EXPECT_TRUE(store->SetInt("level", 3));
    // Closed first, so the second open finds the file free and shows that the replacement is
    // itself accepted.
    store.reset();
    auto again = SqliteStore::Open(file);
    EXPECT_TRUE(again->MovedAside().empty());
    EXPECT_EQ(again->GetInt("level"), 3);
}

const DamageCase DAMAGE_CASES[] = {
    {"Garbage",
     [](const ScratchDir&, const fs::path& f) {
         std::string bytes(8192, '\0');
         // A repeatable pattern: byte 0 is 13 and byte 1 is (7919 + 13) % 251 = 151, so the file
         // lacks the signature text that starts an SQLite database.
         for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919u + 13u) % 251u);
         std::ofstream(f, std::ios::binary) << bytes;
     }},
    {"Text", [](const ScratchDir&, const fs::path& f) { std::ofstream(f) << "not a database at all\n"; }},
    {"TruncatedInsideTheHeader",
     [](const ScratchDir& d, const fs::path& f) { std::ofstream(f, std::ios::binary) << HealthyDatabaseBytes(d).substr(0, 60); }},
    {"TruncatedToHalf",
     [](const ScratchDir& d, const fs::path& f) {
         std::string bytes = HealthyDatabaseBytes(d);
         // The header survives here, but half of the pages behind it are gone.
         std::ofstream(f, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
     }},
    {"ForeignSchema",
     [](const ScratchDir&, const fs::path& f) { RunSql(f, "CREATE TABLE prefs (something TEXT); INSERT INTO prefs VALUES ('x');"); }},
    // Our table, with something beside it that would run on, or change, every save.
    {"ATriggerThatDropsEverySave",
     [](const ScratchDir& d, const fs::path& f) {
         std::ofstream(f, std::ios::binary) << HealthyDatabaseBytes(d);
         // With this trigger an insert succeeds and then empties the table, so a save would look
         // good and be lost.
         RunSql(f, "CREATE TRIGGER forget AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;");
     }},
    {"AnotherTable",
     [](const ScratchDir& d, const fs::path& f) {
         std::ofstream(f, std::ios::binary) << HealthyDatabaseBytes(d);
         RunSql(f, "CREATE TABLE extra (x); CREATE VIEW v AS SELECT * FROM prefs;");
     }},
    {"OurTableShapedOtherwise",
     [](const ScratchDir&, const fs::path& f) {
         // The table name is right, but the CHECK refuses values of three or more characters. The
         // level 3 saved by the test has length 1 and would pass, so it is the move aside that
         // shows the shape was noticed.
         RunSql(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value "
                   "CHECK (length(value) < 3)); INSERT INTO prefs VALUES ('key1', 1, 1);");
     }},
};

INSTANTIATE_TEST_SUITE_P(Damage, DamagedStore, ::testing::ValuesIn(DAMAGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// SQLite finds a write-ahead log by name, the database path plus `-wal`, so both files must be
// renamed with that pairing kept.
TEST(DamagedStore, ItsStaleJournalMovesWithIt) {
    ScratchDir dir;
    const fs::path file = dir / "wobbleway.db";
    dir.Write("wobbleway.db", "garbage garbage garbage garbage garbage garbage garbage garbage garbage");
    dir.Write("wobbleway.db-wal", "an old write-ahead log that must not be replayed onto a fresh file");
    auto store = SqliteStore::Open(file);
    ASSERT_FALSE(store->MovedAside().empty());
    fs::path asideWal = store->MovedAside().string() + "-wal";
    EXPECT_EQ(ReadFile(asideWal), "an old write-ahead log that must not be replayed onto a fresh file");
    EXPECT_TRUE(store->SetString("k", "v"));
    EXPECT_EQ(store->GetString("k"), "v");
}

TEST(LockedStore, IsLeftAloneAndTheSessionRunsInMemory) {
    ScratchDir dir;
    const fs::path file = dir / "wobbleway.db";
    {
        auto store = SqliteStore::Open(file);
        store->SetInt("coins", 500);
    }
    // Another process holding the file: an exclusive lock in rollback-journal mode.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    // The journal mode comes first because it cannot be switched inside a transaction. In rollback
    // mode an exclusive lock shuts out readers too; in write-ahead mode they could still read.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; "
                                   "INSERT OR REPLACE INTO prefs VALUES ('pending', 1, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(holder);
    Log::Clear();

    auto store = SqliteStore::Open(file, std::chrono::milliseconds(100));
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(store->MovedAside().empty());
    EXPECT_TRUE(Log::Contains("cannot use " + file.string(), LogLevel::Error));
    EXPECT_TRUE(store->SetInt("session", 1));
    EXPECT_EQ(store->GetInt("session"), 1);
    store.reset();

    // Committing frees the file. The next open must find coins at 500 and no `session`, which was
    // written only to memory.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    auto later = SqliteStore::Open(file);
    EXPECT_TRUE(later->IsPersistent());
    EXPECT_EQ(later->GetInt("coins"), 500) << "the locked file kept its saves";
    EXPECT_FALSE(later->HasKey("session"));
}

// A file whose header names a newer write format than this SQLite knows (header byte 18), in
// rollback or write-ahead mode (byte 19): SQLite reads it but will not write it, and a page copy
// of it would be read-only too. The session plays on from its saves in memory and the file
// stays as it was.
TEST(LockedStore, AFileFromANewerWriterIsReadAndTheSessionRunsInMemory) {
    // In byte 19, 1 stands for rollback and 2 for write-ahead mode; both meet the same unknown
    // write format.
    for (char readFormat : {1, 2}) {
        SCOPED_TRACE(readFormat);
        ScratchDir dir;
        const fs::path file = dir / "wobbleway.db";
        {
            auto store = SqliteStore::Open(file);
            store->SetInt("coins", 500);
            store->SetString("user.dat", "{\"level\":7}");
        }
        std::string bytes = ReadFile(file);
        ASSERT_GT(bytes.size(), 20u);
        bytes[18] = 3;
        bytes[19] = readFormat;
        dir.Write("wobbleway.db", bytes);
        Log::Clear();

        auto store = SqliteStore::Open(file, std::chrono::milliseconds(0));
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_TRUE(store->MovedAside().empty());
        EXPECT_TRUE(Log::Contains("its saves are loaded", LogLevel::Error));
        EXPECT_FALSE(Log::Contains("even a store in memory failed"));
        EXPECT_EQ(store->GetInt("coins"), 500);
        EXPECT_EQ(store->GetString("user.dat"), "{\"level\":7}");
        EXPECT_TRUE(store->SetString("user.dat", "{}"));
        EXPECT_EQ(store->GetString("user.dat"), "{}");
        // Closing before the comparison means that anything written on close would show up too.
        store.reset();
        EXPECT_EQ(ReadFile(file), bytes) << "the file is left as it was";
    }
}

TEST(LockedStore, AFolderThatCannotBeMadeAlsoRunsInMemory) {
    ScratchDir dir;
    dir.Write("not-a-folder", "a file where the data folder should be");
    Log::Clear();
    auto store = SqliteStore::Open(dir / "not-a-folder" / "wobbleway.db");
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(Log::Contains("cannot use", LogLevel::Error));
    EXPECT_TRUE(store->SetString("user.dat", "{}"));
    EXPECT_EQ(store->GetString("user.dat"), "{}");
}

}  // namespace
}  // namespace wob::test
