#include "platform/TypedNumber.h"

#include <cctype>
#include <charconv>

namespace arbook {

namespace {

bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The number's own characters: the text without blanks at either end and without a leading '+' (a
// '-' stays, from_chars reads it). Nothing when no digit (or, with `point`, a decimal point) follows
// the one sign, which turns away "+-1", "--1", "inf" and "nan" alike.
std::optional<std::string_view> numberPart(std::string_view s, bool point) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    std::size_t first = 0;  // where the digits start
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    else if (!s.empty() && s.front() == '-') first = 1;
    if (s.size() <= first || !(digit(s[first]) || (point && s[first] == '.'))) return {};
    return s;
}

template <class T, class... Format>
std::optional<T> readAll(std::string_view s, Format... format) {
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, format...);
    if (ec != std::errc() || end != s.data() + s.size()) return {};
    return v;
}

}  // namespace

std::optional<int> parseTypedInt(std::string_view text) {
    const auto s = numberPart(text, false);
    if (!s) return {};
    return readAll<int>(*s);
}

std::optional<float> parseTypedFloat(std::string_view text) {
    const auto s = numberPart(text, true);
    if (!s) return {};
    return readAll<float>(*s, std::chars_format::general);
}

}  // namespace arbook
