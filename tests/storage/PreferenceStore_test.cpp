// The behaviour every preference store shares, run on the in-memory, the SQLite and the item store
// (the browser's).
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "MapItems.h"
#include "TempFolder.h"
#include "backends/keyvalue/ItemPreferenceStore.h"
#include "backends/sim/storage/MemoryPreferenceStore.h"
#include "backends/sqlite/SqlitePreferenceStore.h"

using namespace arbook;
using arbook::test::TempFolder;

namespace {

// The makers give the suite one way to build any of the stores. This one needs neither the folder
// nor the log.
struct MemoryMaker {
    static std::unique_ptr<PreferenceStore> make(const TempFolder&, Log&) {
        return std::make_unique<MemoryPreferenceStore>();
    }
};

// Puts the database in the test's own folder, so one test's preferences do not reach the next.
struct SqliteMaker {
    static std::unique_ptr<PreferenceStore> make(const TempFolder& folder, Log& log) {
        return std::make_unique<SqlitePreferenceStore>(folder / "prefs.sqlite3", log);
    }
};

template <class Maker>
class PreferenceStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    Log log;
    // Made from folder and log, so it must stay declared after them. Members are destroyed in
    // reverse order, so the store also lets go of its database and log before those two go away.
    std::unique_ptr<PreferenceStore> store = Maker::make(folder, log);
};

// Starts on a fresh, empty state each time, and nothing else holds on to it.
struct ItemMaker {
    static std::unique_ptr<PreferenceStore> make(const TempFolder&, Log& log) {
        return std::make_unique<ItemPreferenceStore>(
            std::make_unique<test::MapItems>(std::make_shared<test::MapItemsState>()), "arbook.demo.", log);
    }
};

using Makers = ::testing::Types<MemoryMaker, SqliteMaker, ItemMaker>;
// Runs each TYPED_TEST below once per maker. A further store joins the shared tests by getting a
// maker and a place in this list.
TYPED_TEST_SUITE(PreferenceStoreTest, Makers);

}  // namespace

TYPED_TEST(PreferenceStoreTest, AbsentKeysGiveTheDefault) {
    // The this-> is required: store is a member of a base class that depends on the type
    // parameter, so its plain name would not be found.
    PreferenceStore& s = *this->store;
    EXPECT_FALSE(s.has("Poll"));
    EXPECT_EQ(s.getInt("Poll", 7), 7);
    EXPECT_EQ(s.getFloat("Poll", 1.5f), 1.5f);
    EXPECT_EQ(s.getString("Poll", "none"), "none");
    // Without a given default, a missing int reads as 0 and a missing text as "", so has() is
    // needed to tell those from stored values.
    EXPECT_EQ(s.getInt("Poll"), 0);
    EXPECT_EQ(s.getString("Poll"), "");
}

TYPED_TEST(PreferenceStoreTest, EachKindReadsBackAsWritten) {
    PreferenceStore& s = *this->store;
    const struct {
        const char* key;
        int value;
    } ints[] = {{"zero", 0}, {"Language", 3}, {"negative", -42}, {"min", INT_MIN}, {"max", INT_MAX}};
    for (const auto& c : ints) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(s.setInt(c.key, c.value));
        EXPECT_TRUE(s.has(c.key));
        // The default of 99 is none of the stored values, so a lost write cannot pass for a
        // correct read.
        EXPECT_EQ(s.getInt(c.key, 99), c.value);
    }
    const struct {
        const char* key;
        float value;
    } floats[] = {{"f.zero", 0.0f}, {"f.third", 1.0f / 3.0f}, {"f.negative", -2.5e-7f}, {"f.big", 3.4e38f}};
    // Compared without tolerance: a third, a tiny negative and a value close to the largest float
    // must come back exactly.
    for (const auto& c : floats) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(s.setFloat(c.key, c.value));
        EXPECT_EQ(s.getFloat(c.key, 99.0f), c.value);
    }
    const struct {
        const char* key;
        const char* value;
    } texts[] = {{"Poll", "true"}, {"empty", ""}, {"thai", "นักเรียน"}, {"lines", "a\nb\tc"}};
    for (const auto& c : texts) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(s.setString(c.key, c.value));
        // For the empty text, "fallback" would show that the store had confused it with a missing
        // key.
        EXPECT_EQ(s.getString(c.key, "fallback"), c.value);
    }
}

TYPED_TEST(PreferenceStoreTest, WrongKindReadsGiveTheDefault) {
    PreferenceStore& s = *this->store;
    s.setInt("i", 5);
    s.setFloat("f", 2.5f);
    s.setString("s", "12");
    // Kinds are not converted, not even from int to float where 5 would fit exactly. A reader has
    // to ask for the kind that was written.
    EXPECT_EQ(s.getFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(s.getString("i", "d"), "d");
    EXPECT_EQ(s.getInt("f", -1), -1);
    EXPECT_EQ(s.getString("f", "d"), "d");
    EXPECT_EQ(s.getInt("s", -1), -1);  // text that looks like a number is still text
    EXPECT_EQ(s.getFloat("s", -1.0f), -1.0f);
    // The failed reads leave the values in place, and has() answers for a key of whatever kind.
    EXPECT_TRUE(s.has("i") && s.has("f") && s.has("s"));
}

// A key holds one value of one kind. Writing text over the int must remove the int, not keep the
// two side by side.
TYPED_TEST(PreferenceStoreTest, ARewriteReplacesValueAndKind) {
    PreferenceStore& s = *this->store;
    s.setInt("105", 1);
    s.setString("105", "true");
    EXPECT_EQ(s.getString("105"), "true");
    EXPECT_EQ(s.getInt("105", -1), -1);
    // A second write of the same kind must replace the value too, not fail on the existing key.
    s.setString("105", "again");
    EXPECT_EQ(s.getString("105"), "again");
}

TYPED_TEST(PreferenceStoreTest, RemoveAndRemoveAll) {
    PreferenceStore& s = *this->store;
    s.setString("7", "true");
    s.setString("8", "true");
    s.setInt("Language", 2);
    EXPECT_TRUE(s.remove("7"));
    EXPECT_FALSE(s.has("7"));
    EXPECT_EQ(s.getString("7", "gone"), "gone");
    EXPECT_TRUE(s.has("8"));
    // Removing a missing key is a success: the key is absent afterwards, which is what was asked
    // for.
    EXPECT_TRUE(s.remove("never-there"));
    EXPECT_TRUE(s.removeAll());
    EXPECT_FALSE(s.has("8"));
    EXPECT_FALSE(s.has("Language"));
}

// Keys are data, not SQL or patterns. Quotes, a statement and the LIKE characters must reach the
// store unchanged, and the empty key is a key like the others.
TYPED_TEST(PreferenceStoreTest, KeysAreStoredLiterally) {
    PreferenceStore& s = *this->store;
    const char* keys[] = {
        "it's", "\"quoted\"", "'); DROP TABLE preferences; --", "%", "_", "a' OR '1'='1", "", "key with spaces",
    };
    int n = 0;
    // Each key gets its own number, 1 to 8, so two keys falling together would show as a wrong
    // number. The empty key, for example, must read back 7.
    for (const char* key : keys) s.setInt(key, ++n);
    n = 0;
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(s.getInt(key, -1), ++n);
    }
    // Pattern characters match only themselves.
    EXPECT_FALSE(s.has("a"));
    // Taken as a pattern, "%" would match all the keys and the removal would empty the store; the
    // last two checks show that others remain.
    s.remove("%");
    EXPECT_FALSE(s.has("%"));
    EXPECT_TRUE(s.has("_"));
    EXPECT_TRUE(s.has("it's"));
}
