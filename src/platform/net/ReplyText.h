#pragma once
// A text member of a JSON reply that also takes a JSON number, read as its text: 200 reads as "200",
// 2.5 as "2.5". Services are loose about quoting codes ("status": 200 or "200"), and a reply field
// compared against "200" should not care which one arrived. null leaves the text as it was (a member
// with no value counts as missing); a bool, list or object is an error.

#include <string>
#include <string_view>

#include "platform/FieldTraits.h"

namespace arbook {

// Reply text; compares equal to plain text.
struct ReplyText {
    std::string text;

    // The text, and comparisons with plain text.
    const std::string& str() const { return text; }
    bool empty() const { return text.empty(); }
    friend bool operator==(const ReplyText& a, std::string_view b) { return a.text == b; }
    friend bool operator==(const ReplyText&, const ReplyText&) = default;
};

// How a ReplyText is read from JSON.
template <>
struct FieldTraits<ReplyText> {
    static std::string typeName() { return "text"; }
    // Takes a string, or a number as its decimal text; null keeps `out`.
    static bool load(const Json& j, ReplyText& out, ReadContext& ctx);
    static Json save(const ReplyText& v) { return v.text; }
    static void copy(const ReplyText& f, ReplyText& t, const Remap&) { t = f; }
};

}  // namespace arbook
