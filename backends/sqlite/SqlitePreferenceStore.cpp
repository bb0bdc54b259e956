/*
 * Keeps preferences in a table in memory and mirrors each change to SQLite. The constructor opens
 * the file, checks it and loads its rows; if that fails through damage, it moves the file aside
 * and tries once more. Afterwards db_ tells the two modes apart: writes change the table first,
 * then either commit through prepared statements or, with db_ null, return false. failure_ carries
 * the cause from open() and load() to the constructor's decision.
 */
#include "backends/sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <climits>
#include <system_error>

namespace arbook {

namespace {

// Another process writing the same file (a second run of the app, a tool) holds its lock only for one
// short transaction; waiting this long for it is better than losing the write.
constexpr int kBusyTimeoutMs = 5000;

// The primary result codes that say the file itself is damaged (rather than busy or unreachable).
bool isDamage(int rc) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A free name beside `file` for keeping a damaged copy: FILE.damaged, else FILE.damaged-2, -3 ...
std::filesystem::path damagedName(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path candidate = file.string() + ".damaged";
    // With FILE.damaged and FILE.damaged-2 both taken, the loop goes on to FILE.damaged-3 and
    // stops there.
    for (int n = 2; std::filesystem::exists(candidate, ec) && n < 1000; ++n) {
        candidate = file.string() + ".damaged-" + std::to_string(n);
    }
    return candidate;
}

// Binds text with its length, so keys with any bytes (quotes, NUL) are stored exactly.
int bindText(sqlite3_stmt* s, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's view need not
    // outlive it.
    return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Takes the length from SQLite rather than from a terminator, so text with an embedded NUL comes
// back whole. A NULL column gives an empty string.
std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {
    if (open() && load()) return;
    const bool damaged = isDamage(failure_);
    closeDatabase();
    // load() may have filled in some rows before it failed; a partial set must not remain.
    table_.clear();
    // A damaged file is kept under another name for whoever wants to look at it, and a fresh store
    // takes its place: otherwise every start would run without a store and lose what it writes.
    if (damaged) {
        if (const auto kept = moveAside()) {
            // Cleared so that failure_ describes only the second attempt.
            failure_ = SQLITE_OK;
            if (open() && load()) {
                log_.error("preferences: " + file_.string() + " was damaged; it is kept as " + kept->string() +
                           " and a fresh, empty store replaces it");
                return;
            }
            // Closing again leaves db_ null, which is what makes durable() false and later writes
            // return early.
            closeDatabase();
            table_.clear();
        }
    }
    log_.error("preferences: cannot use " + file_.string() +
               "; preferences are kept in memory for this run only and every write fails");
}

std::optional<std::filesystem::path> SqlitePreferenceStore::moveAside() {
    std::error_code ec;
    // A folder or other non-regular file in this place is never renamed.
    if (!std::filesystem::is_regular_file(file_, ec)) return std::nullopt;
    const std::filesystem::path kept = damagedName(file_);
    std::filesystem::rename(file_, kept, ec);
    if (ec) {
        log_.error("preferences: cannot move the damaged " + file_.string() + " aside: " + ec.message());
        return std::nullopt;
    }
    // The write-ahead log and its index belong to the damaged file: they go with it.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path side = file_.string() + suffix;
        // SQLite finds these files by the database's name plus the suffix, so they take the new
        // name too, as in FILE.damaged-wal. Left behind, they would sit beside the fresh database
        // under its name.
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, kept.string() + suffix, ec);
    }
    return kept;
}

SqlitePreferenceStore::~SqlitePreferenceStore() { closeDatabase(); }

std::string SqlitePreferenceStore::lastError() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

bool SqlitePreferenceStore::execSql(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // Kept for the constructor: SQLite reads the file lazily, so one that is not a database
        // usually shows itself at the first statement rather than at sqlite3_open_v2.
        failure_ = rc;
        log_.error("preferences: " + file_.string() + ": " + (message ? message : sqlite3_errstr(rc)));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Returns false at the first failing step and leaves the handle and any statements already
// prepared for closeDatabase() to release. The folder and sqlite3_open_v2 failures leave failure_
// alone, so they never count as damage and the file is not moved.
bool SqlitePreferenceStore::open() {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
        log_.error("preferences: cannot create folder " + file_.parent_path().string() + ": " + ec.message());
        return false;
    }
    const int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        log_.error("preferences: cannot open " + file_.string() + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // WAL with a full sync at every commit: a committed write is on the disk before the call returns.
    if (!execSql("PRAGMA journal_mode=WAL") || !execSql("PRAGMA synchronous=FULL")) return false;

    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        failure_ = sqlite3_errcode(db_);
        log_.error("preferences: " + file_.string() + ": " + lastError());
        return false;
    }
    // quick_check returns a single row "ok" for a sound file and describes problems in ordinary
    // rows. Since those carry no error code, failure_ is set by hand below to make isDamage()
    // true.
    const bool healthy = sqlite3_step(check) == SQLITE_ROW && columnText(check, 0) == "ok";
    sqlite3_finalize(check);
    if (!healthy) {
        failure_ = SQLITE_CORRUPT;
        log_.error("preferences: " + file_.string() + " failed its integrity check");
        return false;
    }

    // Must come before the statements are prepared, because SQLite resolves table names while
    // preparing. The primary key on key is also what the upsert's ON CONFLICT needs.
    if (!execSql("CREATE TABLE IF NOT EXISTS preferences ("
                 "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)")) {
        return false;
    }
    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&upsert_,
         "INSERT INTO preferences(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&delete_, "DELETE FROM preferences WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM preferences"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& s : statements) {
        if (sqlite3_prepare_v2(db_, s.sql, -1, s.statement, nullptr) != SQLITE_OK) {
            failure_ = sqlite3_errcode(db_);
            log_.error("preferences: " + file_.string() + ": " + lastError());
            return false;
        }
    }
    return true;
}

// Fills table_ from the rows whose kind agrees with their stored type. A skipped row stays in the
// file until a write or removal of its key, or removeAll(), replaces or deletes it.
bool SqlitePreferenceStore::load() {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM preferences", -1, &select, nullptr) != SQLITE_OK) {
        failure_ = sqlite3_errcode(db_);
        log_.error("preferences: " + file_.string() + ": " + lastError());
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const std::string key = columnText(select, 0);
        // Taken before the value is read, because reading a column as another type can convert it
        // and make its reported type meaningless.
        const int type = sqlite3_column_type(select, 2);
        const sqlite3_int64 kind = sqlite3_column_int64(select, 1);
        if (kind == static_cast<int>(PreferenceKind::Int) && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(select, 2);
            // A value outside int, such as 2147483648, falls through to the warning instead of
            // being narrowed.
            if (v >= INT_MIN && v <= INT_MAX) {
                table_.set(key, PreferenceValue(static_cast<int>(v)));
                continue;
            }
        } else if (kind == static_cast<int>(PreferenceKind::Float) && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            // A whole number stored as INTEGER, such as 3, is accepted and becomes 3.0f.
            table_.set(key, PreferenceValue(static_cast<float>(sqlite3_column_double(select, 2))));
            continue;
        } else if (kind == static_cast<int>(PreferenceKind::String) && type == SQLITE_TEXT) {
            table_.set(key, PreferenceValue(columnText(select, 2)));
            continue;
        }
        // A row written by something else: skipped rather than read as a value of the wrong kind.
        log_.warning("preferences: ignored the entry \"" + key + "\" of " + file_.string() +
                     ": its kind and value do not match");
    }
    sqlite3_finalize(select);
    // The loop ends on any code but SQLITE_ROW; only SQLITE_DONE means that all rows were seen.
    if (rc != SQLITE_DONE) {
        failure_ = rc;
        log_.error("preferences: cannot read " + file_.string() + ": " + lastError());
        return false;
    }
    return true;
}

// Finalizes the statements before closing the connection they belong to. Nulling the pointers
// makes repeated calls harmless, as happens when the constructor gives up and the destructor runs
// later.
void SqlitePreferenceStore::closeDatabase() {
    for (sqlite3_stmt** s : {&upsert_, &delete_, &deleteAll_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqlitePreferenceStore::commitOne(sqlite3_stmt* statement, std::string_view what) {
    auto runOne = [](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        // Reset after every run, failed or not, so the statement can be bound and stepped again;
        // the result is taken from the step before it.
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    // BEGIN IMMEDIATE takes the write lock at once, so waiting for another writer happens here,
    // before the change is attempted.
    bool ok = runOne(begin_);
    if (ok) {
        ok = runOne(statement);
        ok = ok && runOne(commit_);
        if (!ok) {
            // Copied before the rollback, which would overwrite the connection's message.
            const std::string error = lastError();
            // Some errors make SQLite roll back by itself, and autocommit is then on again.
            // Otherwise the transaction is still open and would make the next BEGIN fail.
            if (!sqlite3_get_autocommit(db_)) runOne(rollback_);
            log_.error("preferences: cannot " + std::string(what) + " in " + file_.string() + ": " + error);
        }
    } else {
        log_.error("preferences: cannot " + std::string(what) + " in " + file_.string() + ": " + lastError());
    }
    // Drops the bound key and value, so none carries over into the next use of the statement.
    sqlite3_clear_bindings(statement);
    return ok;
}

bool SqlitePreferenceStore::write(std::string_view key, const PreferenceValue& value) {
    // The table changes first, so reads in this run see the new value even when the disk write
    // fails.
    table_.set(key, value);
    if (!db_) return false;
    bindText(upsert_, 1, key);
    // The kind is stored with the value, so a key that held an int can be overwritten with a
    // string and still load correctly.
    sqlite3_bind_int(upsert_, 2, static_cast<int>(preferenceKind(value)));
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        // Every finite float fits a double exactly, so load() gets the same float back. SQLite
        // turns a NaN into NULL, which the NOT NULL column rejects.
        sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    } else {
        bindText(upsert_, 3, std::get<std::string>(value));
    }
    return commitOne(upsert_, "store \"" + std::string(key) + "\"");
}

// Removing a key with no row still returns true once committed, since a DELETE that matches
// nothing succeeds.
bool SqlitePreferenceStore::remove(std::string_view key) {
    table_.remove(key);
    if (!db_) return false;
    bindText(delete_, 1, key);
    return commitOne(delete_, "remove \"" + std::string(key) + "\"");
}

bool SqlitePreferenceStore::removeAll() {
    table_.clear();
    if (!db_) return false;
    return commitOne(deleteAll_, "remove every entry");
}

}  // namespace arbook
