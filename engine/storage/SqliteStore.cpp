#include "engine/storage/SqliteStore.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

#include "engine/log/Log.h"

namespace fs = std::filesystem;

namespace wob {

struct SqliteStore::Statements {
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {read, has, write, remove, removeAll}) sqlite3_finalize(s);
    }
};

namespace {

enum class OpenOutcome { Ok, Damaged, Unusable };

struct Attempt {
    OpenOutcome outcome = OpenOutcome::Ok;
    std::string error;
};

// Damage is in the file's bytes; anything else (busy, locked, read-only, full, I/O) says
// nothing about the saves themselves, so such a file is never moved.
OpenOutcome Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // a foreign schema: our table or its columns are not what we need
        case SQLITE_MISMATCH:
        case SQLITE_SCHEMA: return OpenOutcome::Damaged;
        default: return OpenOutcome::Unusable;
    }
}

Attempt Fail(sqlite3* db, int rc, const std::string& step) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {Classify(rc), step + ": " + msg};
}

Attempt Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc == SQLITE_OK) return {};
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return {Classify(rc), std::string(sql) + ": " + msg};
}

Attempt QuickCheck(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "integrity check");
    std::string verdict;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        if (text && std::string(reinterpret_cast<const char*>(text)) != "ok") verdict = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return Fail(db, rc, "integrity check");
    if (!verdict.empty()) return {OpenOutcome::Damaged, "integrity check: " + verdict};
    return {};
}

// A table named like ours but shaped otherwise belongs to something else.
Attempt CheckSchema(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                                &s, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "schema");
    rc = sqlite3_step(s);
    bool exists = rc == SQLITE_ROW && sqlite3_column_int(s, 0) > 0;
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) return Fail(db, rc, "schema");
    if (!exists) return {};
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs LIMIT 0", -1, &s, nullptr);
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) return {OpenOutcome::Damaged, std::string("schema: ") + sqlite3_errmsg(db)};
    return {};
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) { return fs::path(p.string() + suffix); }

// Moves the damaged file (and the journal beside it, which must never be replayed onto the
// fresh database) out of the way. Returns the new name, empty when it could not be moved.
fs::path MoveAside(const fs::path& file, std::string& error) {
    std::error_code ec;
    fs::path target = WithSuffix(file, ".broken-" + Timestamp());
    for (int n = 2; fs::exists(target, ec) || fs::exists(WithSuffix(target, "-wal"), ec); ++n)
        target = WithSuffix(file, ".broken-" + Timestamp() + "-" + std::to_string(n));
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* journal : {"-wal", "-journal"}) {
        fs::path j = WithSuffix(file, journal);
        if (fs::exists(j, ec)) fs::rename(j, WithSuffix(target, journal), ec);
    }
    fs::remove(WithSuffix(file, "-shm"), ec);
    return target;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& file, std::chrono::milliseconds busyTimeout) {
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    store->file_ = file;
    const int timeoutMs = static_cast<int>(busyTimeout.count());

    auto connect = [&](const std::string& target) -> Attempt {
        store->statements_.reset();
        if (store->db_) sqlite3_close_v2(store->db_);
        store->db_ = nullptr;
        int rc = sqlite3_open_v2(target.c_str(), &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(store->db_, rc, "open");
        sqlite3_extended_result_codes(store->db_, 1);
        sqlite3_busy_timeout(store->db_, timeoutMs);
        sqlite3* db = store->db_;
        if (sqlite3_db_readonly(db, "main") == 1) return {OpenOutcome::Unusable, "the file is read-only"};
        // Look before changing anything, so a file that turns out not to be ours is moved
        // aside exactly as it was found.
        if (Attempt a = QuickCheck(db); a.outcome != OpenOutcome::Ok) return a;
        if (Attempt a = CheckSchema(db); a.outcome != OpenOutcome::Ok) return a;
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                                "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                                "kind INTEGER NOT NULL, value)"})
            if (Attempt a = Exec(db, sql); a.outcome != OpenOutcome::Ok) return a;
        auto st = std::make_unique<Statements>();
        struct Prep {
            sqlite3_stmt** slot;
            const char* sql;
        } preps[] = {
            {&st->read, "SELECT kind, value FROM prefs WHERE key = ?1"},
            {&st->has, "SELECT 1 FROM prefs WHERE key = ?1"},
            {&st->write, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"},
            {&st->remove, "DELETE FROM prefs WHERE key = ?1"},
            {&st->removeAll, "DELETE FROM prefs"},
        };
        for (const Prep& p : preps) {
            rc = sqlite3_prepare_v2(db, p.sql, -1, p.slot, nullptr);
            if (rc != SQLITE_OK) return Fail(db, rc, "prepare");
        }
        store->statements_ = std::move(st);
        return {};
    };

    const std::string name = file.string();
    std::error_code ec;
    Attempt attempt;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec)
        attempt = {OpenOutcome::Unusable, "cannot create its folder: " + ec.message()};
    else
        attempt = connect(name);

    if (attempt.outcome == OpenOutcome::Damaged) {
        // Moved while the failed connection is still open: closing it would delete a
        // write-ahead log beside the file, which may hold the last saves.
        std::string moveError;
        fs::path aside = MoveAside(file, moveError);
        store->statements_.reset();
        sqlite3_close_v2(store->db_);
        store->db_ = nullptr;
        if (aside.empty()) {
            attempt = {OpenOutcome::Unusable, attempt.error + "; moving it aside failed: " + moveError};
        } else {
            store->movedAside_ = aside;
            Log::Warning("Saved games: " + name + " is not a readable database (" + attempt.error + "); moved it to " +
                         aside.string() + " and started a fresh store");
            attempt = connect(name);
        }
    }
    if (attempt.outcome == OpenOutcome::Ok) {
        store->persistent_ = true;
        return store;
    }
    Log::Error("Saved games: cannot use " + name + " (" + attempt.error +
               "); the file is left as it is and this session's progress will not be kept");
    if (Attempt mem = connect(":memory:"); mem.outcome != OpenOutcome::Ok)
        Log::Error("Saved games: even a store in memory failed: " + mem.error);
    return store;
}

SqliteStore::~SqliteStore() {
    statements_.reset();
    if (db_) sqlite3_close_v2(db_);
}

bool SqliteStore::Finish(sqlite3_stmt* s, const std::string& what) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) return true;
    Log::Warning("Saved games: " + what + " in " + file_.string() + " failed: " + sqlite3_errmsg(db_));
    return false;
}

bool SqliteStore::Find(const std::string& key, Kind kind) {
    if (!statements_) return false;
    sqlite3_stmt* s = statements_->read;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && sqlite3_column_int(s, 0) == static_cast<int>(kind)) return true;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Warning("Saved games: reading '" + key + "' from " + file_.string() + " failed: " + sqlite3_errmsg(db_));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return false;
}

int SqliteStore::GetInt(const std::string& key, int defaultValue) {
    if (!Find(key, Kind::Int)) return defaultValue;
    sqlite3_stmt* s = statements_->read;
    int v = sqlite3_column_int(s, 1);
    sqlite3_reset(s);
    return v;
}

float SqliteStore::GetFloat(const std::string& key, float defaultValue) {
    if (!Find(key, Kind::Float)) return defaultValue;
    sqlite3_stmt* s = statements_->read;
    float v = static_cast<float>(sqlite3_column_double(s, 1));
    sqlite3_reset(s);
    return v;
}

std::string SqliteStore::GetString(const std::string& key, const std::string& defaultValue) {
    if (!Find(key, Kind::String)) return defaultValue;
    sqlite3_stmt* s = statements_->read;
    const auto* text = static_cast<const char*>(sqlite3_column_blob(s, 1));
    std::string v = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 1))) : std::string();
    sqlite3_reset(s);
    return v;
}

bool SqliteStore::Write(const std::string& key, Kind kind, const void* value) {
    if (!statements_) return false;
    sqlite3_stmt* s = statements_->write;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, static_cast<int>(kind));
    switch (kind) {
        case Kind::Int: sqlite3_bind_int(s, 3, *static_cast<const int*>(value)); break;
        case Kind::Float: sqlite3_bind_double(s, 3, *static_cast<const float*>(value)); break;
        case Kind::String: {
            const auto& str = *static_cast<const std::string*>(value);
            sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
            break;
        }
    }
    return Finish(s, "writing '" + key + "'");
}

bool SqliteStore::SetInt(const std::string& key, int value) { return Write(key, Kind::Int, &value); }
bool SqliteStore::SetFloat(const std::string& key, float value) { return Write(key, Kind::Float, &value); }
bool SqliteStore::SetString(const std::string& key, const std::string& value) {
    return Write(key, Kind::String, &value);
}

bool SqliteStore::HasKey(const std::string& key) {
    if (!statements_) return false;
    sqlite3_stmt* s = statements_->has;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_ROW;
}

bool SqliteStore::DeleteKey(const std::string& key) {
    if (!statements_) return false;
    sqlite3_stmt* s = statements_->remove;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return Finish(s, "deleting '" + key + "'");
}

bool SqliteStore::DeleteAll() {
    if (!statements_) return false;
    return Finish(statements_->removeAll, "deleting every key");
}

}  // namespace wob
