#include "engine/storage/SqliteStore.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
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

// The table exactly as we make it, as SQLite keeps its text.
constexpr const char* PREFS_TABLE_SQL =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

// A store file comes from outside the program: whatever else its schema holds (a trigger that
// runs on every save, a view, another table, a prefs table shaped otherwise) could change or
// drop what we write, so only our own table and its key index are accepted.
Attempt CheckSchema(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &s, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "schema");
    std::string foreign;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW && foreign.empty()) {
        auto text = [&](int column) {
            const unsigned char* t = sqlite3_column_text(s, column);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        const std::string type = text(0), name = text(1), sql = text(2);
        const bool ours = (type == "table" && name == "prefs" && sql == PREFS_TABLE_SQL) ||
                          (type == "index" && name == "sqlite_autoindex_prefs_1" && sql.empty());
        if (!ours) foreign = type + " '" + name + "'";
    }
    sqlite3_finalize(s);
    if (!foreign.empty()) return {OpenOutcome::Damaged, "schema: it holds a " + foreign + " that is not ours"};
    if (rc != SQLITE_DONE) return Fail(db, rc, "schema");
    return {};
}

// What a store file may make SQLite do is limited to reading and writing rows: no schema
// tricks, no functions run from the schema, no triggers or views.
void Harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

// The file's name as a URI path ("file:" + this), with the characters a URI gives meaning escaped.
std::string UriPath(const fs::path& file) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The saves of `from` row by row in a fresh database in memory; null when that fails. A page
// copy carries the file's header along, and a header that names a newer file format than this
// SQLite writes makes the copy read-only too.
sqlite3* CopyRows(sqlite3* from) {
    sqlite3* fresh = nullptr;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    bool ok = sqlite3_open_v2(":memory:", &fresh, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        Harden(fresh);
        ok = Exec(fresh, PREFS_TABLE_SQL).outcome == OpenOutcome::Ok &&
             sqlite3_prepare_v2(fresh, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &write,
                                nullptr) == SQLITE_OK;
    }
    // A file without our table yet has no saves to copy.
    if (ok && sqlite3_prepare_v2(from, "SELECT key, kind, value FROM prefs", -1, &read, nullptr) == SQLITE_OK) {
        int rc = SQLITE_ROW;
        while (ok && (rc = sqlite3_step(read)) == SQLITE_ROW) {
            for (int i = 0; i < 3; ++i) sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
            ok = sqlite3_step(write) == SQLITE_DONE;
            sqlite3_reset(write);
        }
        ok = ok && rc == SQLITE_DONE;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    if (ok) return fresh;
    sqlite3_close_v2(fresh);
    return nullptr;
}

// The saves of `file` copied into a new database in memory, without writing anything to the
// file; null (with `why`) when they cannot be read or are not ours.
sqlite3* LoadSnapshot(const fs::path& file, int timeoutMs, std::string& why) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        why = "there is no saves file yet";
        return nullptr;
    }
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        why = "no memory for a copy";
        sqlite3_close_v2(memory);
        return nullptr;
    }
    Harden(memory);
    // Read-only first; a folder we cannot write to has no room for the shared-memory file a
    // write-ahead log needs, and then the file is read as it stands.
    int rc = SQLITE_ERROR;
    for (const char* mode : {"mode=ro", "immutable=1"}) {
        const std::string uri = "file:" + UriPath(file) + "?" + mode;
        sqlite3* source = nullptr;
        rc = sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            Harden(source);
            sqlite3_busy_timeout(source, timeoutMs);
            if (sqlite3_backup* copy = sqlite3_backup_init(memory, "main", source, "main")) {
                rc = sqlite3_backup_step(copy, -1);
                sqlite3_backup_finish(copy);
            } else {
                rc = sqlite3_errcode(memory);
            }
        }
        why = sqlite3_errstr(rc);
        sqlite3_close_v2(source);
        if (rc == SQLITE_DONE || (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) break;
    }
    Attempt check;
    if (rc == SQLITE_DONE) {
        check = QuickCheck(memory);
        if (check.outcome == OpenOutcome::Ok) check = CheckSchema(memory);
        if (check.outcome == OpenOutcome::Ok && sqlite3_db_readonly(memory, "main") == 1) {
            sqlite3* rows = CopyRows(memory);
            sqlite3_close_v2(memory);
            if (!rows) why = "its saves cannot be copied out of it";
            return rows;
        }
        if (check.outcome == OpenOutcome::Ok) return memory;
        why = check.error;
    }
    sqlite3_close_v2(memory);
    return nullptr;
}

// Only one copy of the game writes a saves file: the first to take the lock beside it. The lock
// goes with the process, so a copy that is killed never leaves it behind. Returns the lock's
// descriptor, or -1 (`heldElsewhere` set when another copy has it; otherwise the folder allows
// no lock file, and the store itself will say whether it can be written).
int TakeLock(const fs::path& file, bool& heldElsewhere) {
    heldElsewhere = false;
    const std::string name = file.string() + ".lock";
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return -1;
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

    // Connects to `target`, or takes over `opened` (a copy in memory) when it is given.
    auto connect = [&](const std::string& target, sqlite3* opened = nullptr) -> Attempt {
        store->statements_.reset();
        if (store->db_) sqlite3_close_v2(store->db_);
        store->db_ = opened;
        int rc = opened ? SQLITE_OK
                        : sqlite3_open_v2(target.c_str(), &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(store->db_, rc, "open");
        Harden(store->db_);
        sqlite3_extended_result_codes(store->db_, 1);
        sqlite3_busy_timeout(store->db_, timeoutMs);
        sqlite3* db = store->db_;
        if (sqlite3_db_readonly(db, "main") == 1) return {OpenOutcome::Unusable, "the file is read-only"};
        // Look before changing anything, so a file that turns out not to be ours is moved
        // aside exactly as it was found.
        if (Attempt a = QuickCheck(db); a.outcome != OpenOutcome::Ok) return a;
        if (Attempt a = CheckSchema(db); a.outcome != OpenOutcome::Ok) return a;
        // Asked again now that the header has been read: one naming a newer write format than
        // this SQLite knows leaves the file readable but not writable.
        if (sqlite3_db_readonly(db, "main") == 1) return {OpenOutcome::Unusable, "the file is read-only"};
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
    bool heldElsewhere = false;
    if (!ec) store->lockFd_ = TakeLock(file, heldElsewhere);
    if (ec)
        attempt = {OpenOutcome::Unusable, "cannot create its folder: " + ec.message()};
    else if (heldElsewhere)
        attempt = {OpenOutcome::Unusable, "another copy of the game is running on it"};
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
    // The saves are still the player's: play on from them, in memory.
    std::string unread;
    sqlite3* copy = LoadSnapshot(file, timeoutMs, unread);
    if (copy)
        Log::Error("Saved games: cannot use " + name + " for saving (" + attempt.error +
                   "); its saves are loaded, but this session's progress will not be kept");
    else
        Log::Error("Saved games: cannot use " + name + " (" + attempt.error + "; its saves cannot be read either: " +
                   unread + "); the file is left as it is and this session's progress will not be kept");
    if (Attempt mem = connect(":memory:", copy); mem.outcome != OpenOutcome::Ok)
        Log::Error("Saved games: even a store in memory failed: " + mem.error);
    return store;
}

SqliteStore::~SqliteStore() {
    statements_.reset();
    if (db_) sqlite3_close_v2(db_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool SqliteStore::Finish(sqlite3_stmt* s, const std::string& what) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) {
        if (onCommit_) onCommit_();
        return true;
    }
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
