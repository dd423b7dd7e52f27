#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/storage/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace wob {

// The key-value store in one SQLite database file. Each write is its own committed
// transaction (write-ahead log, synchronous=FULL), so a kill at any moment keeps every write
// that had returned.
//
// Opening never fails: a file that is not a readable database (garbage, truncated, a schema
// holding anything but our own table) is moved aside to "<file>.broken-<timestamp>" with a log
// line naming both paths and a fresh database takes its place. A healthy file that cannot be
// written now (another running copy of the game holds the lock file "<file>.lock" beside it,
// it is read-only, locked past the busy timeout, the disk is full) is left alone: its saves are
// copied into a database in memory, and that session plays on from them with a log line saying
// its progress is not kept.
class SqliteStore final : public KeyValueStore {
public:
    static constexpr std::chrono::milliseconds DEFAULT_BUSY_TIMEOUT{1500};

    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file,
                                             std::chrono::milliseconds busyTimeout = DEFAULT_BUSY_TIMEOUT);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) override;
    bool SetInt(const std::string& key, int value) override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) override;
    bool SetFloat(const std::string& key, float value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    bool DeleteKey(const std::string& key) override;
    bool DeleteAll() override;

    const std::filesystem::path& File() const { return file_; }
    // False when this session runs in memory because the file could not be used.
    bool IsPersistent() const { return persistent_; }
    // Where a damaged file was moved on opening; empty when nothing was moved.
    const std::filesystem::path& MovedAside() const { return movedAside_; }
    // Called after each write that committed (a browser copies the saves folder to its lasting
    // storage then); null calls nothing.
    void SetOnCommit(std::function<void()> onCommit) { onCommit_ = std::move(onCommit); }

private:
    enum class Kind { Int = 1, Float = 2, String = 3 };
    struct Statements;

    SqliteStore() = default;
    // Runs the read statement for `key`; true when a row of `kind` was found (left stepped).
    bool Find(const std::string& key, Kind kind);
    bool Write(const std::string& key, Kind kind, const void* value);
    bool Finish(sqlite3_stmt* statement, const std::string& what);

    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    bool persistent_ = false;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    int lockFd_ = -1;  // the lock beside the file, held while this store writes to it
    std::function<void()> onCommit_;
};

}  // namespace wob
