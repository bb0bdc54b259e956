#pragma once
// The preference store kept in an SQLite database file (in the persistent data folder).
//
// One table, preferences(key TEXT PRIMARY KEY, kind INTEGER, value): kind is the PreferenceKind
// number, value an INTEGER, REAL or TEXT. Keys and values reach SQL only as bound parameters of
// prepared statements, so any text is stored literally. Each write is one committed transaction in
// WAL mode with synchronous=FULL: when a write returns true its value survives a killed process.
// All values are loaded at opening and reads are answered from memory, without disk access.
//
// A damaged file (not an SQLite database, or failing its integrity check) is moved aside, kept as
// FILE.damaged (or FILE.damaged-N), and a fresh empty store is made in its place, with one error
// line. A file that cannot be used otherwise (its folder cannot be made, a folder in its place, the
// fresh store fails too) is reported and left as it is; the store then starts empty and keeps values
// in memory only for this run (durable() is false and every write returns false). Another writer
// holding the database is waited for (busy timeout) rather than failed at once.
//
// SQLite keeps no NaN: setFloat with a NaN is refused (false, an error line) and nothing is stored.

#include <filesystem>
#include <optional>

#include "platform/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/PreferenceTable.h"

struct sqlite3;
struct sqlite3_stmt;

namespace arbook {

class SqlitePreferenceStore : public PreferenceStore {
public:
    // Opens the database at `file`, creating it and its folder when missing. `log` must outlive the
    // store.
    SqlitePreferenceStore(std::filesystem::path file, Log& log);
    // Closes the database; every write has already been committed.
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    // False when the store runs in memory only (the file could not be used).
    bool durable() const { return db_ != nullptr; }
    // The database file, as given.
    const std::filesystem::path& file() const { return file_; }

    bool has(std::string_view key) const override { return table_.has(key); }
    int getInt(std::string_view key, int fallback = 0) const override { return table_.getInt(key, fallback); }
    float getFloat(std::string_view key, float fallback = 0.0f) const override { return table_.getFloat(key, fallback); }
    std::string getString(std::string_view key, std::string_view fallback = "") const override {
        return table_.getString(key, fallback);
    }
    bool setInt(std::string_view key, int value) override { return write(key, PreferenceValue(value)); }
    bool setFloat(std::string_view key, float value) override { return write(key, PreferenceValue(value)); }
    bool setString(std::string_view key, std::string_view value) override {
        return write(key, PreferenceValue(std::string(value)));
    }
    bool remove(std::string_view key) override;
    bool removeAll() override;

private:
    bool open();
    bool load();
    // Renames the damaged file (and its -wal/-shm) to a free FILE.damaged name; that name, or nullopt.
    std::optional<std::filesystem::path> moveAside();
    void closeDatabase();
    bool write(std::string_view key, const PreferenceValue& value);
    // Runs `statement` (parameters already bound) inside its own committed transaction.
    bool commitOne(sqlite3_stmt* statement, std::string_view what);
    bool execSql(const char* sql);
    std::string lastError() const;

    std::filesystem::path file_;
    Log& log_;
    PreferenceTable table_;
    sqlite3* db_ = nullptr;
    int failure_ = 0;  // the SQLite result code of the last failure while opening or loading
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace arbook
