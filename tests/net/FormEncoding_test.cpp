#include <gtest/gtest.h>

#include "platform/net/FormEncoding.h"

using namespace arbook;

namespace {
const struct {
    const char* name;
    std::string text;
    const char* encoded;
} kValues[] = {
    {"empty", "", ""},
    {"alphanumerics", "abcXYZ0189", "abcXYZ0189"},
    {"kept punctuation", "*-._", "*-._"},
    {"blanks", "a b  c", "a+b++c"},
    {"ampersand", "a&b", "a%26b"},
    {"equals", "a=b", "a%3Db"},
    {"plus", "1+1", "1%2B1"},
    {"percent", "100%", "100%25"},
    {"tilde", "~user", "%7Euser"},
    {"slash query hash", "/?#", "%2F%3F%23"},
    {"quotes and brackets", "'\"()!", "%27%22%28%29%21"},
    {"newline", "a\nb", "a%0Ab"},
    {"crlf", "a\r\nb", "a%0D%0Ab"},
    {"thai name", "สมชาย", "%E0%B8%AA%E0%B8%A1%E0%B8%8A%E0%B8%B2%E0%B8%A2"},
    {"thai with blank", "ครู ก", "%E0%B8%84%E0%B8%A3%E0%B8%B9+%E0%B8%81"},
    {"nul byte", std::string("a\0b", 3), "a%00b"},
    {"byte that is not utf-8", "\xFF", "%FF"},
};
}  // namespace

TEST(FormEncoding, EncodesEachValueAsTheHtmlFormSerialiser) {
    for (const auto& row : kValues) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(formEncode(row.text), row.encoded);
    }
}

TEST(FormEncoding, JoinsFieldsInTheCallersOrder) {
    const FormFields like = {
        {"device_id", "dev 1"}, {"ar_id", "105"}, {"ar_applicationname", "สมชาย"}, {"comment", ""}};
    EXPECT_EQ(formEncode(like),
              "device_id=dev+1&ar_id=105&ar_applicationname=%E0%B8%AA%E0%B8%A1%E0%B8%8A%E0%B8%B2%E0%B8%A2&"
              "comment=");
    // Reversed order stays reversed: nothing sorts the fields.
    EXPECT_EQ(formEncode(FormFields{{"b", "2"}, {"a", "1"}}), "b=2&a=1");
}

TEST(FormEncoding, EncodesNamesAndKeepsEmptyParts) {
    EXPECT_EQ(formEncode(FormFields{}), "");
    EXPECT_EQ(formEncode(FormFields{{"", ""}}), "=");
    EXPECT_EQ(formEncode(FormFields{{"", "x"}, {"y", ""}}), "=x&y=");
    EXPECT_EQ(formEncode(FormFields{{"a b&c", "d=e"}}), "a+b%26c=d%3De");
}

TEST(FormEncoding, DecodingInvertsEncodingOfEveryValue) {
    for (const auto& row : kValues) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(formDecode(row.encoded), row.text);
    }
    // Malformed escapes are kept as they are.
    EXPECT_EQ(formDecode("100%"), "100%");
    EXPECT_EQ(formDecode("%4"), "%4");
    EXPECT_EQ(formDecode("%zz"), "%zz");
}

TEST(FormEncoding, DecodesFieldsInOrder) {
    const FormFields fields = {{"name", "ด.ญ. มานี"}, {"grade", "04"}, {"empty", ""}, {"a&b", "c=d"}};
    EXPECT_EQ(formDecodeFields(formEncode(fields)), fields);
    EXPECT_EQ(formDecodeFields(""), FormFields{});
    EXPECT_EQ(formDecodeFields("flag"), (FormFields{{"flag", ""}}));
    EXPECT_EQ(formDecodeFields("a=1&&b=2"), (FormFields{{"a", "1"}, {"", ""}, {"b", "2"}}));
}
