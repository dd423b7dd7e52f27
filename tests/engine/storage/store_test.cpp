/*
 * Holds the memory store and the SQLite store to one set of rules for defaults, overwriting,
 * kinds, odd bytes and deletion, by running the same parameterised tests on both. Separate tests
 * cover what only the database store has, persistence across a reopen and the commit callback. The
 * last one drives the static PlayerPrefs calls and looks at the store installed behind them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ScratchDir.h"
#include "engine/log/Log.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SqliteStore.h"

namespace wob::test {
namespace {

// Both stores keep the same contract; the database one is also checked across a reopen.
class StoreContract : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        Log::Clear();
        store_ = Make();
    }
    std::unique_ptr<KeyValueStore> Make() {
        if (!GetParam()) return std::make_unique<MemoryStore>();
        return SqliteStore::Open(dir_ / "prefs.db");
    }
    KeyValueStore& store() { return *store_; }
    // Declared before `store_` so that it is destroyed after it: the database is closed before its
    // folder is removed.
    ScratchDir dir_;
    std::unique_ptr<KeyValueStore> store_;
};

TEST_P(StoreContract, MissingKeysReadAsTheCallersDefault) {
    EXPECT_EQ(store().GetInt("none"), 0);
    EXPECT_EQ(store().GetInt("none", -1), -1);
    EXPECT_EQ(store().GetFloat("none"), 0.0f);
    EXPECT_EQ(store().GetFloat("none", 1.0f), 1.0f);
    EXPECT_EQ(store().GetString("none"), "");
    EXPECT_EQ(store().GetString("none", "x"), "x");
    EXPECT_FALSE(store().HasKey("none"));
}

TEST_P(StoreContract, ValuesRoundTripAndOverwrite) {
    ASSERT_TRUE(store().SetInt("MusicOn", 0));
    // The lowest int, written as a subtraction because 2147483648 does not fit in an int before
    // the minus sign applies.
    ASSERT_TRUE(store().SetInt("big", -2147483647 - 1));
    ASSERT_TRUE(store().SetFloat("LevelListPosition", 0.1f));
    const std::string record = R"({"vip":false,"coins":120,"ownedSkins":["Default","Lava"]})";
    ASSERT_TRUE(store().SetString("user.dat", record));
    // The explicit length of 6 keeps the bytes after the embedded zero: a, zero, b, 0xff and the
    // two quote characters. Without it the string would end after `a`.
    const std::string binary("a\0b\xff'\"", 6);
    ASSERT_TRUE(store().SetString("odd", binary));
    EXPECT_EQ(store().GetInt("MusicOn", 1), 0);
    EXPECT_EQ(store().GetInt("big"), -2147483647 - 1);
    EXPECT_EQ(store().GetFloat("LevelListPosition"), 0.1f);  // exact: floats survive doubles
    EXPECT_EQ(store().GetString("user.dat"), record);
    EXPECT_EQ(store().GetString("odd"), binary);

    store().SetInt("MusicOn", 7);
    EXPECT_EQ(store().GetInt("MusicOn"), 7);
    // A key takes the kind of its last write; reading it as another kind gives the default.
    store().SetString("MusicOn", "on");
    EXPECT_EQ(store().GetInt("MusicOn", -5), -5);
    EXPECT_EQ(store().GetFloat("user.dat", 2.0f), 2.0f);
    // An int read as a string is not converted to its digits; the caller's default comes back.
    EXPECT_EQ(store().GetString("big", "d"), "d");
    EXPECT_EQ(store().GetString("MusicOn"), "on");
}

TEST_P(StoreContract, KeysAreDataNeverSql) {
    // Pasted into SQL text, the quote would end the literal and the rest would drop the table.
    // Finding `kept` shows the table survived, and the missing `x` shows the key was not cut at
    // the quote.
    const std::string evil = "x'); DROP TABLE prefs; --";
    ASSERT_TRUE(store().SetString(evil, evil));
    store().SetInt("kept", 1);
    EXPECT_EQ(store().GetString(evil), evil);
    EXPECT_TRUE(store().HasKey("kept"));
    EXPECT_FALSE(store().HasKey("x"));
}

TEST_P(StoreContract, DeleteKeyAndDeleteAll) {
    store().SetInt("a", 1);
    store().SetFloat("b", 2.0f);
    store().SetString("c", "3");
    EXPECT_TRUE(store().DeleteKey("a"));
    // Deleting a key that does not exist still counts as success.
    EXPECT_TRUE(store().DeleteKey("never-there"));
    EXPECT_FALSE(store().HasKey("a"));
    EXPECT_TRUE(store().HasKey("b"));
    EXPECT_TRUE(store().DeleteAll());
    EXPECT_FALSE(store().HasKey("b"));
    EXPECT_FALSE(store().HasKey("c"));
    store().SetInt("after", 4);
    EXPECT_EQ(store().GetInt("after"), 4);
}

TEST(SqliteStore, KeepsValuesAcrossReopen) {
    ScratchDir dir;
    Log::Clear();
    {
        // The block closes this store before the next open, so the values below come from the
        // file. `f` is set and then deleted to show that deletions last too.
        auto store = SqliteStore::Open(dir / "prefs.db");
        store->SetInt("level", 12);
        store->SetString("shop_save", R"({"owned":["Default"]})");
        store->SetFloat("f", 0.5f);
        store->DeleteKey("f");
    }
    auto store = SqliteStore::Open(dir / "prefs.db");
    EXPECT_EQ(store->GetInt("level"), 12);
    EXPECT_EQ(store->GetString("shop_save"), R"({"owned":["Default"]})");
    EXPECT_FALSE(store->HasKey("f"));
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(store->MovedAside().empty());
    EXPECT_FALSE(Log::Contains("Saved games"));
}

// The browser build copies the saves to lasting storage on this call, so every write that
// changed the file must make it, and reads must not.
TEST(SqliteStore, OnCommitFollowsEachCommittedWriteOnly) {
    ScratchDir dir;
    auto store = SqliteStore::Open(dir / "prefs.db");
    int commits = 0;
    store->SetOnCommit([&commits] { ++commits; });
    store->SetInt("level", 3);
    store->SetFloat("volume", 0.5f);
    store->SetString("user.dat", "{}");
    EXPECT_EQ(commits, 3);
    store->GetInt("level");
    store->GetString("user.dat");
    store->HasKey("level");
    EXPECT_EQ(commits, 3);
    // Deletions count as writes: one for the key and one for DeleteAll, however many rows it
    // clears, take the count from 3 to 5.
    store->DeleteKey("volume");
    store->DeleteAll();
    EXPECT_EQ(commits, 5);
    // Null removes the callback, so the write after it leaves the count at 5.
    store->SetOnCommit(nullptr);
    store->SetInt("level", 4);
    EXPECT_EQ(commits, 5);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST(PlayerPrefs, FacadeReachesTheStoreInUse) {
    auto store = std::make_unique<MemoryStore>();
    // A borrowed pointer for looking behind the facade: ownership moves to PlayerPrefs on the next
    // line, so it is used only until another store is installed.
    MemoryStore* raw = store.get();
    PlayerPrefs::Use(std::move(store));
    PlayerPrefs::SetInt("Sound", 1);
    PlayerPrefs::SetFloat("LevelListPosition", 1.5f);
    PlayerPrefs::SetString("user.dat", "{}");
    PlayerPrefs::Save();
    EXPECT_EQ(raw->Size(), 3u);
    EXPECT_EQ(raw->GetInt("Sound"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("RATE_SHOWED_KEY", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("LevelListPosition"), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("user.dat"), "{}");
    PlayerPrefs::DeleteKey("Sound");
    EXPECT_FALSE(PlayerPrefs::HasKey("Sound"));
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(raw->Size(), 0u);

    // Null puts a fresh, empty memory store back.
    PlayerPrefs::SetInt("x", 1);
    PlayerPrefs::Use(nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    EXPECT_NE(dynamic_cast<MemoryStore*>(&PlayerPrefs::Store()), nullptr);
}

}  // namespace
}  // namespace wob::test
