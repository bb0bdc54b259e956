// The flat JSON reader of the scene loader: it must read every document it takes to exactly what the
// full parser (nlohmann) reads, and take nothing the full parser refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/FieldTraits.h"
#include "platform/JsonTree.h"

using namespace arbook;

namespace {

// Nesting limit passed to most reads: 256 arrays or objects inside one another are still taken,
// 257 are not.
constexpr int kDepth = 256;

// Same value, kind for kind (a signed and an unsigned integer differ; -0.0 differs from 0.0), keys in
// the same order.
::testing::AssertionResult same(const Json& a, const Json& b, const std::string& at = "$") {
    // Has to come first, because Json's own == converts between number kinds and would take 1 and
    // 1.0 as equal.
    if (a.type() != b.type()) {
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " " << a.dump() << " against "
                                             << b.type_name() << " " << b.dump();
    }
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        // For doubles 0.0 == -0.0 holds, so the sign bit is compared as well.
        if (!(x == y && std::signbit(x) == std::signbit(y)))
            return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
        return ::testing::AssertionSuccess();
    }
    if (a.is_array() || a.is_object()) {
        // Equal sizes let the loop below advance k without checking it against its own end.
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes " << a.size() << " " << b.size();
        auto i = a.begin();
        auto k = b.begin();
        for (std::size_t n = 0; i != a.end(); ++i, ++k, ++n) {
            // Builds the path shown in a failure, such as $.nodes[0].name. The key is asked for
            // only on objects, as an array iterator has none and would throw.
            const std::string here = a.is_object() ? at + "." + i.key() : at + "[" + std::to_string(n) + "]";
            if (a.is_object() && i.key() != k.key())
                return ::testing::AssertionFailure() << here << ": key against \"" << k.key() << "\"";
            if (auto r = same(*i, *k, here); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    // Strings, booleans, null and both integer kinds end up here, already known to have the same
    // type.
    if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
    return ::testing::AssertionSuccess();
}

// What the full parser makes of `text`, or discarded.
Json parsed(const std::string& text) {
    // Catching the base exception covers syntax errors and also the range error that a number such
    // as 1e400 raises.
    try {
        return Json::parse(text);
    } catch (const Json::exception&) {
        return Json(Json::value_t::discarded);
    }
}

// Packs many special forms into one small scene: escapes, a surrogate pair, raw UTF-8 text, the
// largest unsigned and the lowest signed 64-bit integer, and both -0 and -0.0. The mutation test
// starts from it too.
const std::string kScene = R"({"nodes":[{"name":"Canvas","layer":5,"active":false,"position":[1,-2.5,3e2],
  "components":[{"type":"Text","text":"caf\u00e9 \"q\" \\ \/ \b\f\n\r\t \ud83d\ude00 ภาษาไทย","size":-0,
   "big":18446744073709551615,"low":-9223372036854775808,"f":-0.0,"e":1E-3,"list":[],"rec":{}}],
  "children":[{"name":"B","scale":{"x":2}}]}],"templates":[]})";

}  // namespace

TEST(JsonTree, ReadsWellFormedDocumentsAsTheFullParserDoes) {
    // The number rows sit at the edges of the kinds: 18446744073709551615 is still an unsigned
    // integer, while one more no longer fits and becomes a double. 1e-400 is too small for a
    // double and reads as zero, which is accepted, unlike the overflowing 1e400 among the refused
    // texts.
    const char* const cases[] = {
        "{}", "[]", "0", "-0", "-0.0", "7", "-7", "1.5", "1.5e3", "1E-3", "2e+2", "true", "false", "null",
        "\"\"", "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
        "123456789012345678901234567890", "0.1", "1.7976931348623157e308", "4.9e-324", "1e-400", "-1e-400",
        "0.30000000000000004", "123456.789e-3",
        "\"\\u0000 and \\u001f\"", "\"\\u00E9\\u20ac\\uD83D\\uDE00\"", "\"\xE0\xA0\x80 \xED\x9F\xBF \xF4\x8F\xBF\xBF \x7F\"",
        "\xEF\xBB\xBF{\"bom\":1}", " \t\r\n[ 1 , [ ] , { } , { \"a\" : [ null ] } ] \n",
        "[[[[[[[[[[1]]]]]]]]]]", "{\"a\":{\"b\":{\"c\":[1,{\"d\":\"e\"}]}},\"f\":2}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        JsonTree tree;
        ASSERT_TRUE(tree.read(text, kDepth));
        const Json full = parsed(text);
        ASSERT_FALSE(full.is_discarded());
        EXPECT_TRUE(same(tree.root().toJson(), full));
    }
    JsonTree tree;
    ASSERT_TRUE(tree.read(kScene, kDepth));
    EXPECT_TRUE(same(tree.root().toJson(), parsed(kScene)));
}

TEST(JsonTree, RefusesWhatTheFullParserRefuses) {
    // Broken structure comes first, then malformed numbers and words, bad escapes and lone
    // surrogates, and invalid UTF-8: overlong forms such as C0 80, an encoded surrogate (ED A0
    // 80), code points above U+10FFFF (F4 90 80 80) and cut-off sequences. Comments, trailing text
    // and overflowing numbers close the table.
    const char* const cases[] = {
        "", "   ", "{", "}", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{1:2}", "{\"a\":}", "[1 2]", "1 2", "01", "-01",
        "1.", ".5", "+1", "-", "1e", "1e+", "0x10", "NaN", "Infinity", "-Infinity", "tru", "nul", "falsey", "True",
        "\"abc", "\"a\\x\"", "\"\\u12\"", "\"\\u12G4\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"",
        "\"\\ud800x\"", "\"tab\there\"", "\"line\nbreak\"", "\"\xC0\x80\"", "\"\xC1\xBF\"", "\"\xE0\x9F\xBF\"",
        "\"\xED\xA0\x80\"", "\"\xF0\x8F\xBF\xBF\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\x80\"",
        "\"\xE2\x82\"", "\"\xFF\"", "\xEF\xBB{}", "\xEF{}", "/* c */ {}", "{} // c", "[1]x", "1e400", "-1e400",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        JsonTree tree;
        EXPECT_FALSE(tree.read(text, kDepth));
        // A refused read leaves no partly read document to be used by mistake.
        EXPECT_FALSE(tree.root().valid());
        EXPECT_TRUE(parsed(text).is_discarded());
    }
    // Bytes the full parser refuses outside strings too: a NUL, a control character.
    for (const std::string& text : {std::string("[1,\0 2]", 7), std::string("[1,\x01 2]")}) {
        // The first text is built with its length of 7 bytes, since a plain C string would end at
        // the NUL.
        JsonTree tree;
        EXPECT_FALSE(tree.read(text, kDepth));
        EXPECT_TRUE(parsed(text).is_discarded());
    }
}

TEST(JsonTree, LeavesRepeatedKeysDeepNestingAndHugeObjectsToTheFullParser) {
    JsonTree tree;
    EXPECT_FALSE(tree.read(R"({"a":1,"b":2,"a":3})", kDepth));
    EXPECT_FALSE(tree.read(std::string(257, '[') + std::string(257, ']'), kDepth));
    EXPECT_TRUE(tree.read(std::string(256, '[') + std::string(256, ']'), kDepth));
    // The limit counts open containers, not plain values: object, array, object make 3 here, and
    // the number 1 inside adds nothing.
    EXPECT_FALSE(tree.read("{\"a\":[{\"b\":1}]}", 2));
    EXPECT_TRUE(tree.read("{\"a\":[{\"b\":1}]}", 3));
    std::string many = "{";
    for (int i = 0; i < 300; ++i) many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    many += "}";
    // The nesting is 1 and no key repeats, so it is the 300 members that make the reader decline.
    // The full parser accepts the same text, so false from read does not prove that a document is
    // malformed.
    EXPECT_FALSE(tree.read(many, kDepth));
    EXPECT_FALSE(parsed(many).is_discarded());

    // What the full parser reads, the tree holds as it stands: a repeated key keeps its last value
    // at the place of its first.
    const Json full = parsed(R"({"a":1,"b":[true,"x"],"a":3})");
    tree.build(full);
    EXPECT_TRUE(same(tree.root().toJson(), full));
    EXPECT_EQ(tree.root().find("a").toJson(), Json(3));
    EXPECT_EQ(tree.root().begin().operator*().key(), "a");
    const Json scene = parsed(kScene);
    tree.build(scene);
    EXPECT_TRUE(same(tree.root().toJson(), scene));
}

// Documents near a real scene file, each changed in a few places: whatever the reader takes, the
// full parser takes too and reads to the same value.
TEST(JsonTree, MutatedDocumentsAreReadAsTheFullParserReadsThemOrRefused) {
    // A fixed seed with plain % gives the same edits on each run and with each standard library,
    // which the library's distributions would not promise.
    std::mt19937 rng(20240611);
    // JSON punctuation, digits, the letters of the literals, and single UTF-8 lead and
    // continuation bytes, so that an edit can also break the encoding.
    const std::string alphabet = "{}[]\":,.0123456789-+eEtrufalsn \\/u\x80\xC3\xA9\xED\xF0";
    int taken = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = kScene;
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            // Taken from the current size, as earlier edits change it. The text cannot run empty:
            // three edits remove at most 12 bytes.
            const std::size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
                case 1: text.erase(at, 1 + rng() % 4); break;
                default: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
            }
        }
        JsonTree tree;
        const Json full = parsed(text);
        // Refusing is allowed even where the full parser accepts, for instance when an edit makes
        // two keys equal; only what is taken gets compared.
        if (!tree.read(text, kDepth)) continue;
        // Counted so that a reader refusing nearly everything cannot pass.
        ++taken;
        SCOPED_TRACE(text);
        ASSERT_FALSE(full.is_discarded());
        ASSERT_TRUE(same(tree.root().toJson(), full));
    }
    // Many changes (inside strings, digits for digits) leave a well-formed file.
    EXPECT_GT(taken, 300);
}

TEST(JsonTree, ValuesAnswerAsJsonDoes) {
    JsonTree tree;
    ASSERT_TRUE(tree.read(R"({"n":null,"b":true,"i":-3,"u":3,"f":2.5,"s":"text","a":[1,2],"o":{"k":1}})", kDepth));
    const JsonTree::Value root = tree.root();
    EXPECT_EQ(root.size(), 8u);
    const Json full = root.toJson();
    for (JsonTree::Value member : root) {
        SCOPED_TRACE(std::string(member.key()));
        const Json& j = full.at(std::string(member.key()));
        EXPECT_EQ(member.kindName(), jsonKindName(j));
        EXPECT_EQ(member.is_number(), j.is_number());
        EXPECT_EQ(member.is_string(), j.is_string());
        // get<float> throws for values that are not numbers, so only i, u and f are compared.
        if (j.is_number()) {
            EXPECT_EQ(member.asFloat(), j.get<float>());
        }
    }
    EXPECT_TRUE(root.find("b").boolean());
    EXPECT_EQ(root.find("s").string(), "text");
    EXPECT_EQ(root.find("a").size(), 2u);
    EXPECT_FALSE(root.find("missing").valid());
    // Looking up a key in an array gives an invalid Value instead of an error, so lookups can be
    // chained and checked once at the end.
    EXPECT_FALSE(root.find("a").find("x").valid());
    // A Value that belongs to no tree can still be asked for its kind.
    EXPECT_EQ(JsonTree::Value().kindName(), "null");
}
