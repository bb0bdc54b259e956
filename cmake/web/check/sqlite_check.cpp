// An in-memory table: prepared inserts, a sum, a constraint that must hold, JSON functions.
#include "check.h"
#include <sqlite3.h>
#include <string>

int main() {
    sqlite3* db = nullptr;
    CHECK(sqlite3_open(":memory:", &db) == SQLITE_OK, "open failed");
    char* error = nullptr;
    // The UNIQUE name is what the duplicate insert further down runs into.
    CHECK(sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT UNIQUE, v REAL)", nullptr, nullptr,
                       &error) == SQLITE_OK, "create: %s", error);
    sqlite3_stmt* insert = nullptr;
    CHECK(sqlite3_prepare_v2(db, "INSERT INTO t(name, v) VALUES(?, ?)", -1, &insert, nullptr) == SQLITE_OK,
          "prepare: %s", sqlite3_errmsg(db));
    // One transaction spans the inserts; otherwise each would commit by itself.
    CHECK(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK, "begin");
    for (int i = 1; i <= 1000; ++i) {
        const std::string name = "row'" + std::to_string(i);  // quotes stay data when bound
        // SQLITE_TRANSIENT makes SQLite copy the text, since name is gone after this iteration.
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, i * 0.5);
        CHECK(sqlite3_step(insert) == SQLITE_DONE, "insert %d: %s", i, sqlite3_errmsg(db));
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    CHECK(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
    // The loop stored this name at i = 7. A literal outlives the statement, so SQLITE_STATIC needs
    // no copy.
    sqlite3_bind_text(insert, 1, "row'7", -1, SQLITE_STATIC);
    sqlite3_bind_double(insert, 2, 1);
    CHECK(sqlite3_step(insert) == SQLITE_CONSTRAINT, "a duplicate name was accepted");
    // Statements are finalized before sqlite3_close, which refuses to close while some remain.
    sqlite3_finalize(insert);

    sqlite3_stmt* query = nullptr;
    CHECK(sqlite3_prepare_v2(db, "SELECT count(*), sum(v), json_extract('{\"a\":[1,2,42]}', '$.a[2]') FROM t", -1,
                             &query, nullptr) == SQLITE_OK, "prepare: %s", sqlite3_errmsg(db));
    CHECK(sqlite3_step(query) == SQLITE_ROW, "no row");
    const int count = sqlite3_column_int(query, 0);
    const double sum = sqlite3_column_double(query, 1);
    const int json = sqlite3_column_int(query, 2);
    sqlite3_finalize(query);
    // The refused row adds nothing. The sum is 0.5 * 1000 * 1001 / 2 = 250250, and halves are
    // exact in binary, so == holds.
    CHECK(count == 1000 && sum == 250250.0 && json == 42, "count %d, sum %f, json %d", count, sum, json);
    sqlite3_close(db);
    std::printf("ok sqlite %s: 1000 rows, sum %.1f, constraint held, json1\n", sqlite3_libversion(), sum);
}
