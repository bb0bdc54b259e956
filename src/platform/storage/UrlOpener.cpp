/*
 * Decides from the text alone whether a URL may go to a browser. browserUrlRefusal() takes the
 * scheme from urlScheme(), then checks what follows it, then scans the whole text for control
 * characters; the first failed check gives the reason returned.
 */
#include "platform/storage/UrlOpener.h"

namespace arbook {

namespace {
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string urlScheme(std::string_view url) {
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), ended by ':'
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(url[0])) return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        // In "page/a:b" the '/' before the colon ends the search, so a path is not taken for a
        // scheme.
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return {};
        scheme.push_back(lower(c));
    }
    return scheme;
}

std::string browserUrlRefusal(std::string_view url) {
    const std::string scheme = urlScheme(url);
    if (scheme.empty()) return "refused to open a URL with no scheme";
    if (scheme != "http" && scheme != "https") return "refused to open a URL with scheme \"" + scheme + "\"";
    const std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/') {
        return "refused to open a URL with scheme \"" + scheme + "\": no host after \"" + scheme + "://\"";
    }
    // Every control character: C0, DEL, and C1 (U+0080..U+009F, in UTF-8 0xC2 0x80..0x9F, U+0085
    // being a line break to some programs).
    for (std::size_t i = 0; i < url.size(); ++i) {
        // Unsigned, because where char is signed a byte such as 0xC3 would be negative and count
        // as below 0x20.
        const auto u = static_cast<unsigned char>(url[i]);
        const bool c1 = u == 0xC2 && i + 1 < url.size() && static_cast<unsigned char>(url[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(url[i + 1]) <= 0x9F;
        if (u < 0x20 || u == 0x7f || c1) {
            return "refused to open a URL with scheme \"" + scheme + "\": it contains a control character";
        }
    }
    return {};
}

}  // namespace arbook
