#pragma once
// UTF-8 text as a sequence of characters (code points), for limits and edits that must never cut a
// character in half.

#include <string>
#include <string_view>
#include <vector>

namespace arbook {

// The characters of `text`. Bytes that do not form a well-formed character (stray continuation
// bytes, truncated or overlong sequences, surrogates, values above U+10FFFF) are dropped.
std::vector<char32_t> decodeUtf8(std::string_view text);
// `text` with every ill-formed piece replaced by U+FFFD (the replacement character), so text from
// outside (a web reply) reads as well-formed UTF-8 without losing the rest of it.
std::string repairUtf8(std::string_view text);
// `text` as UTF-8; invalid values are skipped.
std::string encodeUtf8(const std::vector<char32_t>& text);
void appendUtf8(std::string& out, char32_t c);
// The number of well-formed characters in `text`.
std::size_t utf8Length(std::string_view text);

}  // namespace arbook
