// What the SQLite store adds: values survive a reopen and a killed process; unusable files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <memory>

#include "TempFolder.h"
#include "backends/sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>

using namespace arbook;
using arbook::test::readText;
using arbook::test::TempFolder;
using arbook::test::writeText;

namespace {

// These tests write through one store on a temporary database file, drop it, and check what a
// second store on the same path reads back. The fixture supplies the path, the store factory and a
// log that its stores share. Tests that look for a new log line therefore take log.nextSeq() first
// and search from there. A store lives as long as the pointer that open() returned, so scopes,
// reset() and temporaries decide when the file is closed.
class SqliteStoreTest : public ::testing::Test {
protected:
    // Every call builds a new store on the same path, and nothing closes an earlier one. The
    // caller must drop the old store first for the call to count as a restart.
    std::unique_ptr<SqlitePreferenceStore> open() {
        return std::make_unique<SqlitePreferenceStore>(file, log);
    }
    TempFolder folder;
    // Built from folder, so it must stay declared after it. TempFolder creates only the root, not
    // "data", so a durable first open depends on the store creating that folder.
    std::filesystem::path file = folder / "data/prefs.sqlite3";
    Log log;
};

}  // namespace

TEST_F(SqliteStoreTest, ValuesSurviveCloseAndReopen) {
    {
        auto store = open();
        ASSERT_TRUE(store->durable());
        EXPECT_TRUE(store->setString("Poll", "true"));
        EXPECT_TRUE(store->setInt("Language", 2));
        EXPECT_TRUE(store->setFloat("volume", 0.75f));
        // The key and the value both contain quotes. They come back unchanged only if they never
        // become part of the SQL text.
        EXPECT_TRUE(store->setString("'); DROP TABLE preferences; --", "x'y"));
        EXPECT_TRUE(store->setString("gone", "soon"));
        EXPECT_TRUE(store->remove("gone"));
    }
    auto store = open();
    ASSERT_TRUE(store->durable());
    EXPECT_EQ(store->getString("Poll"), "true");
    EXPECT_EQ(store->getInt("Language", -1), 2);
    // 0.75 has an exact binary form, so plain equality holds even if the value was widened to a
    // double on the way.
    EXPECT_EQ(store->getFloat("volume", -1.0f), 0.75f);
    EXPECT_EQ(store->getString("'); DROP TABLE preferences; --"), "x'y");
    EXPECT_FALSE(store->has("gone"));
    // Kinds survive too: the integer is still not readable as text.
    EXPECT_EQ(store->getString("Language", "d"), "d");
    EXPECT_FALSE(log.contains("preferences", LogLevel::Error));
}

TEST_F(SqliteStoreTest, RemoveAllSurvivesReopen) {
    {
        auto store = open();
        store->setString("7", "true");
        store->setString("8", "true");
        EXPECT_TRUE(store->removeAll());
        // Written after the clearing, so the reopened store must show that removeAll() took the
        // older keys and not this later one.
        store->setString("9", "true");
    }
    auto store = open();
    EXPECT_FALSE(store->has("7"));
    EXPECT_FALSE(store->has("8"));
    EXPECT_TRUE(store->has("9"));
}

TEST_F(SqliteStoreTest, AnAcknowledgedWriteSurvivesAKilledProcess) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "wasm has no processes to fork and kill";
#endif
    // The child writes and is killed at once: no destructor, no close, no flush by the library.
    const pid_t child = ::fork();
    // A failed fork returns -1, and waitpid(-1) would then wait for any child instead of this one.
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log childLog;
        auto* store = new SqlitePreferenceStore(file, childLog);
        // Assertions made in the child would not reach the parent, so the signal carries the
        // result: SIGKILL when both writes returned true, SIGTERM otherwise. Reaching _exit(3)
        // would fail the WIFSIGNALED check below.
        const bool ok = store->setString("Poll", "true") && store->setInt("Language", 1);
        ::kill(::getpid(), ok ? SIGKILL : SIGTERM);
        ::_exit(3);
    }
    int status = 0;
    // The child must be gone before the file is reopened, since its open connection and locks end
    // with it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL) << "the child's writes failed";
    auto store = open();
    ASSERT_TRUE(store->durable());
    EXPECT_EQ(store->getString("Poll"), "true");
    EXPECT_EQ(store->getInt("Language", -1), 1);
}

TEST_F(SqliteStoreTest, ADamagedFileIsKeptAsideAndAFreshStoreTakesItsPlaceOnce) {
    // The first text has no SQLite signature at all. The second is 15 bytes long, one short of the
    // 16-byte signature, which ends in a NUL.
    const struct {
        const char* name;
        const char* content;
    } cases[] = {
        {"garbage", "this is not a database, just some text that is long enough to be a header......."},
        {"truncated header", "SQLite format 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file kept by the previous case. Otherwise ".damaged" would be taken and this
        // case's bytes would go to ".damaged-2".
        std::filesystem::remove_all(file.parent_path());
        writeText(file, c.content);
        const auto from = log.nextSeq();
        {
            auto store = open();
            ASSERT_TRUE(store->durable());
            EXPECT_TRUE(log.contains("was damaged; it is kept as " + file.string() + ".damaged", LogLevel::Error, from));
            EXPECT_FALSE(store->has("Poll"));
            EXPECT_TRUE(store->setString("Poll", "true"));
        }
        // The damaged bytes are kept for whoever wants to look at them.
        EXPECT_EQ(readText(file.string() + ".damaged"), c.content);
        // The fresh store is a store: what was written is there at the next start, with no new line.
        const auto again = log.nextSeq();
        // This store closes at the end of the loop body, before the next case deletes the folder
        // or the code after the loop overwrites the file.
        auto store = open();
        EXPECT_TRUE(store->durable());
        EXPECT_EQ(store->getString("Poll"), "true");
        EXPECT_FALSE(log.contains("preferences", LogLevel::Error, again));
    }
    // A second damaged file does not replace the first kept one.
    writeText(file, "damaged again, and long enough to be a header...............................");
    // SQLite finds these side files by name. Any left over belong to the previous database, not to
    // the text just written. remove() returns false without an error when there is nothing to
    // delete.
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // the kept copies are read.
    ASSERT_TRUE(open()->durable());
    // The last case wiped the folder before it ran, so the first kept file holds that case's
    // bytes.
    EXPECT_EQ(readText(file.string() + ".damaged"), cases[1].content);
    EXPECT_EQ(readText(file.string() + ".damaged-2"), "damaged again, and long enough to be a header...............................");
}

TEST_F(SqliteStoreTest, AFileThatCannotBeUsedAtAllLeavesTheStoreInMemoryWithFailingWrites) {
    std::filesystem::create_directories(file);  // a folder where the database should be
    const auto from = log.nextSeq();
    auto store = open();
    EXPECT_FALSE(store->durable());
    EXPECT_TRUE(log.contains("every write fails", LogLevel::Error, from));
    // Writes are refused as not durable, but the value serves the rest of the run.
    EXPECT_FALSE(store->setString("Poll", "true"));
    EXPECT_EQ(store->getString("Poll"), "true");
    // As with setString, false means only that the change is not on disk. The key is gone from
    // memory, as the next line shows.
    EXPECT_FALSE(store->remove("Poll"));
    EXPECT_FALSE(store->has("Poll"));
    // Closes the store first, so the check covers both opening and closing: the folder is neither
    // moved aside nor replaced.
    store.reset();
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(SqliteStoreTest, RowsWhoseKindAndValueDisagreeAreSkipped) {
    // The temporary store creates the table and closes again before the raw connection below opens
    // the file.
    open()->setString("good", "yes");
    // Rows that another program wrote into the same table.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The rows give key, kind and value without column names, so they depend on the table having
    // exactly these three columns in this order. Kind 0 is the integer kind: 'seven' is not a
    // number, and 5000000000 is above the 32-bit maximum of 2147483647.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO preferences VALUES('int as text', 0, 'seven');"
                           "INSERT INTO preferences VALUES('unknown kind', 9, 1);"
                           "INSERT INTO preferences VALUES('too large', 0, 5000000000);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto store = open();
    // Bad rows do not make the file a damaged one: it stays in use and the good row is still
    // served.
    EXPECT_TRUE(store->durable());
    EXPECT_EQ(store->getString("good"), "yes");
    for (const char* key : {"int as text", "unknown kind", "too large"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store->has(key));
        EXPECT_TRUE(log.contains(std::string("ignored the entry \"") + key, LogLevel::Warning));
    }
}

TEST_F(SqliteStoreTest, ANaNFloatIsRefusedNotLost) {
    auto store = open();
    const auto from = log.nextSeq();
    // SQLite stores a NaN as NULL, which could not be read back as a float, so the write has to
    // report failure. Infinity has no such problem and must survive the reopen below.
    EXPECT_FALSE(store->setFloat("nan", std::nanf("")));
    EXPECT_TRUE(log.contains("cannot store \"nan\"", LogLevel::Error, from));
    EXPECT_TRUE(store->setFloat("inf", INFINITY));
    store.reset();
    store = open();
    EXPECT_FALSE(store->has("nan"));
    EXPECT_EQ(store->getFloat("inf"), INFINITY);
    EXPECT_TRUE(store->setInt("after", 1)) << "a failed write leaves the store usable";
}
