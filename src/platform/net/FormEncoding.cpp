/*
 * Converts between form fields and URL-encoded text byte by byte, without checking for valid
 * UTF-8. Names and values are encoded separately, so the only "&" and "=" in a finished body are
 * the separators. Decoding relies on that: it splits the body first and undoes the escapes
 * afterwards.
 */
#include "platform/net/FormEncoding.h"

namespace arbook {

namespace {
bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}
}  // namespace

std::string formEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, byte 0xC3 would be negative and the shift below would give a
        // negative index; as unsigned it yields "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string formEncode(const FormFields& fields) {
    std::string out;
    for (const auto& f : fields) {
        if (!out.empty()) out += '&';
        out += formEncode(f.name);
        out += '=';
        out += formEncode(f.value);
    }
    return out;
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string formDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            // "%2B" gives 2 * 16 + 11 = 43, a plus sign; the index then skips both digits, so it
            // is not read again as a space.
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

FormFields formDecodeFields(std::string_view body) {
    FormFields fields;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view part = body.substr(0, amp);
        // Only the first "=" separates: "a=b=c" is the name "a" with the value "b=c".
        const std::size_t eq = part.find('=');
        fields.push_back(FormField{formDecode(part.substr(0, eq)),
                                   eq == std::string_view::npos ? std::string() : formDecode(part.substr(eq + 1))});
        if (amp == std::string_view::npos) break;
        // A trailing "&" leaves nothing and ends the loop without another field, whereas "a&&b"
        // gives an empty field in the middle.
        body.remove_prefix(amp + 1);
    }
    return fields;
}

}  // namespace arbook
