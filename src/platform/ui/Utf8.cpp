/*
 * Converts between UTF-8 bytes and code points. Reading goes through decode, whose replacement
 * argument decides whether a broken piece vanishes or leaves a mark, and writing goes through
 * appendUtf8, which adds nothing for a value that has no encoding.
 */
#include "platform/ui/Utf8.h"

namespace arbook {

namespace {

// Decodes `text`; each ill-formed piece is dropped, or replaced by `replacement` when it is not 0.
std::vector<char32_t> decode(std::string_view text, char32_t replacement) {
    std::vector<char32_t> out;
    // Each pass consumes at least one byte and adds at most one character, so the byte count is an
    // upper bound.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        // The smallest value that needs this many bytes; it exposes overlong forms such as C0 80,
        // which decodes to 0, below 0x80.
        char32_t min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            ++i;  // a stray continuation byte or an invalid lead byte
            if (replacement) out.push_back(replacement);
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            // The byte that fails the test is not consumed, so in E2 41 only E2 is dropped and the
            // letter A is read next.
            if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        }
        if (!ok) {
            i = j;  // drop the broken sequence up to the byte that broke it
            if (replacement) out.push_back(replacement);
            continue;
        }
        if (c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(c);
        } else if (replacement) {
            out.push_back(replacement);
        }
        i = j;
    }
    return out;
}

}  // namespace

std::vector<char32_t> decodeUtf8(std::string_view text) { return decode(text, 0); }

// The result can be longer than the input, since one bad byte becomes the three bytes of U+FFFD.
std::string repairUtf8(std::string_view text) { return encodeUtf8(decode(text, U'\uFFFD')); }

// The lead byte carries the high bits and the length: 0xE9 becomes C3 A9. Surrogates and values
// above 0x10FFFF leave `out` unchanged.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF) return;
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string encodeUtf8(const std::vector<char32_t>& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}

std::size_t utf8Length(std::string_view text) { return decodeUtf8(text).size(); }

}  // namespace arbook
