// The browser app's preferences, one text item each: what a later visit reads back, and what a
// refused write reports.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "MapItems.h"
#include "backends/keyvalue/ItemDeviceIdentity.h"
#include "backends/keyvalue/ItemPreferenceStore.h"

using namespace arbook;
using arbook::test::MapItems;
using arbook::test::MapItemsState;

namespace {

class ItemPreferenceStoreTest : public ::testing::Test {
protected:
    // Each call makes a new store on the same shared state, which is how a test plays a later
    // visit.
    std::unique_ptr<ItemPreferenceStore> open(const std::string& prefix = "arbook.demo.") {
        return std::make_unique<ItemPreferenceStore>(std::make_unique<MapItems>(state), prefix, log);
    }
    // Held by the fixture as well as by the stores, so the items outlast a store that is closed
    // and can be inspected or changed directly.
    std::shared_ptr<MapItemsState> state = std::make_shared<MapItemsState>();
    Log log;
};

}  // namespace

TEST_F(ItemPreferenceStoreTest, ALaterVisitReadsBackEveryValueWithItsKind) {
    // The length is given because the key contains a zero byte, where a plain C string would end.
    // The percent sign, colon, newline and \xff try the escaping of names.
    const std::string oddKey = std::string("odd %:\n\xff\x00key", 11);
    {
        auto s = open();
        EXPECT_TRUE(s->setInt("Poll", 1));
        EXPECT_TRUE(s->setInt("min", INT_MIN));
        // A third and the smallest denormal lose bits in a short decimal text, so they show that
        // floats are kept exactly.
        EXPECT_TRUE(s->setFloat("third", 1.0f / 3.0f));
        EXPECT_TRUE(s->setFloat("tiny", std::numeric_limits<float>::denorm_min()));
        EXPECT_TRUE(s->setString("Language", "นักเรียน"));
        EXPECT_TRUE(s->setString(oddKey, std::string("a\0b%zz\n", 7)));
        EXPECT_TRUE(s->setString("empty", ""));
    }
    // The first store is gone by now, so what is read here can come only from the items.
    auto again = open();
    EXPECT_EQ(again->getInt("Poll"), 1);
    EXPECT_EQ(again->getInt("min"), INT_MIN);
    EXPECT_EQ(again->getFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(again->getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(again->getString("Language"), "นักเรียน");
    EXPECT_EQ(again->getString(oddKey), std::string("a\0b%zz\n", 7));
    // An empty text is a value of its own and must not be taken for a missing key.
    EXPECT_TRUE(again->has("empty"));
    // Kinds survive too: an int read as text is the default.
    EXPECT_EQ(again->getString("Poll", "none"), "none");
    EXPECT_EQ(again->getInt("third", -1), -1);
    // Every item the store wrote is printable ASCII, as localStorage keeps it without question.
    for (const auto& [name, value] : state->items) {
        // Bytes from 0x80 up fail whether char is signed or not: as negative numbers they are
        // below 0x20, as positive ones above 0x7e.
        for (const char c : name + value) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << name << " = " << value;
    }
}

TEST_F(ItemPreferenceStoreTest, ARefusedWriteIsReportedAndKeptForThisVisitOnly) {
    auto s = open();
    // Stored while writes still work, so that there is an older value for the later visit to find.
    ASSERT_TRUE(s->setInt("Poll", 1));
    state->refuse = true;
    // Marks the current end of the log, so messages from before the refusal cannot satisfy the
    // check below.
    const auto from = log.nextSeq();
    EXPECT_FALSE(s->setInt("Poll", 2));
    EXPECT_FALSE(s->setString("Language", "th"));
    EXPECT_TRUE(log.contains("refused the value of \"Poll\"", LogLevel::Error, from));
    // Readable for the rest of this run ...
    EXPECT_EQ(s->getInt("Poll"), 2);
    EXPECT_EQ(s->getString("Language"), "th");
    // Removals report the refusal too; without that a caller would believe the stored value was
    // gone.
    EXPECT_FALSE(s->remove("Poll"));
    EXPECT_FALSE(s->removeAll());
    // ... but a later visit has what was kept.
    state->refuse = false;
    // Poll is back to 1, the last value accepted, and Language was never stored at all.
    auto again = open();
    EXPECT_EQ(again->getInt("Poll"), 1);
    EXPECT_FALSE(again->has("Language"));
}

// The prefix decides what belongs to this book. Below it come an unknown kind letter, a number
// with a trailing letter and a key with a broken escape; above all, none of them may stop the
// store from opening.
TEST_F(ItemPreferenceStoreTest, OtherBooksAndUnreadableItemsAreLeftAlone) {
    state->items["arbook.other.Poll"] = "i:5";
    state->items["arbook.demo.broken"] = "x:1";
    state->items["arbook.demo.badint"] = "i:12a";
    state->items["arbook.demo.bad%zzkey"] = "i:1";
    state->items["unrelated"] = "kept";
    const auto from = log.nextSeq();
    auto s = open();
    EXPECT_FALSE(s->has("broken"));
    EXPECT_FALSE(s->has("badint"));
    // The only Poll present belongs to the other book, so it must not show through.
    EXPECT_FALSE(s->has("Poll"));
    EXPECT_TRUE(log.contains("arbook.demo.broken cannot be read", LogLevel::Warning, from));
    EXPECT_TRUE(log.contains("arbook.demo.badint cannot be read", LogLevel::Warning, from));
    EXPECT_TRUE(s->setInt("Poll", 7));
    // Removes what lies under this book's prefix; the checks after it show that the other book's
    // item and the unrelated one survive.
    EXPECT_TRUE(s->removeAll());
    EXPECT_FALSE(s->has("Poll"));
    EXPECT_EQ(state->items.count("arbook.other.Poll"), 1u);
    EXPECT_EQ(state->items.count("unrelated"), 1u);
    EXPECT_EQ(state->items.count("arbook.demo.Poll"), 0u);
}

TEST_F(ItemPreferenceStoreTest, ValueTextsAreExactAndStrict) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"i:0", true},          {"i:-2147483648", true}, {"i:2147483648", false}, {"i:", false},
        {"i:1.5", false},       {"f:3f800000", true},    {"f:3f80000", false},    {"f:3f80000g", false},
        {"s:", true},           {"s:a%41", true},        {"s:%4", false},         {"q:1", false},
        {"", false},            {"i", false},
    };
    // Integers must fit an int, so 2147483648, one past INT_MAX, is refused and INT_MIN is
    // accepted. Floats need exactly eight hex digits, and an escape needs both of its digits, so
    // "s:%4" fails. An empty text after "s:" is valid, but a missing colon is not.
    for (const auto& c : cases) EXPECT_EQ(ItemPreferenceStore::decodeValue(c.text).has_value(), c.valid) << c.text;
    // The digits are the float's IEEE 754 bits, and 3f800000 is 1.0.
    EXPECT_EQ(std::get<float>(*ItemPreferenceStore::decodeValue("f:3f800000")), 1.0f);
    EXPECT_EQ(std::get<std::string>(*ItemPreferenceStore::decodeValue("s:a%41")), "aA");
    // A NaN keeps its bits.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN is unequal even to itself, so the round trip is checked with isnan and not by
    // comparing values.
    const auto back = ItemPreferenceStore::decodeValue(ItemPreferenceStore::encodeValue(PreferenceValue(nan)));
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::isnan(std::get<float>(*back)));
}

TEST_F(ItemPreferenceStoreTest, TheDeviceIdIsMadeOnceAndKeptForLaterVisits) {
    MapItems items(state);
    // A temporary identity plays one visit; the next one shares only the items with it.
    const std::string first = ItemDeviceIdentity(items, "arbook.device-id", log).deviceId();
    EXPECT_TRUE(isDeviceId(first)) << first;
    // The item is the bare id, without the kind prefix that preferences have.
    EXPECT_EQ(state->items["arbook.device-id"], first);
    EXPECT_EQ(ItemDeviceIdentity(items, "arbook.device-id", log).deviceId(), first);

    // A damaged item is replaced; a store that refuses still gives an id for this visit.
    state->items["arbook.device-id"] = "not an id";
    auto from = log.nextSeq();
    const std::string replaced = ItemDeviceIdentity(items, "arbook.device-id", log).deviceId();
    EXPECT_TRUE(isDeviceId(replaced));
    // Differing from the first id shows that a new one was made and not an old one recalled.
    EXPECT_NE(replaced, first);
    EXPECT_EQ(state->items["arbook.device-id"], replaced);
    EXPECT_TRUE(log.contains("is not a device id", LogLevel::Warning, from));
    // Emptied first, so there is no id to find and a new one has to be made while writes are
    // refused.
    state->items.clear();
    state->refuse = true;
    from = log.nextSeq();
    EXPECT_TRUE(isDeviceId(ItemDeviceIdentity(items, "arbook.device-id", log).deviceId()));
    EXPECT_TRUE(log.contains("refused the new device id", LogLevel::Error, from));
    EXPECT_TRUE(state->items.empty());
}
