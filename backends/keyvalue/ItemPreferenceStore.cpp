/*
 * Keeps preferences in a table in memory, mirrored item by item as printable text in a key-value
 * store. The constructor fills the table by decoding the items under the prefix; reads then use
 * the table alone, while write(), remove() and removeAll() change both. Their result tells whether
 * the store took the change; the table changes either way. The encoders and decoders must stay
 * inverses, since one run loads what an earlier one wrote.
 */
#include "backends/keyvalue/ItemPreferenceStore.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace arbook {

namespace {

const char* kHex = "0123456789abcdef";

// Takes both letter cases although kHex writes lower case; -1 marks a character that is no hex
// digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The whole of `text` as a number in hex (at most 8 digits); nullopt otherwise.
std::optional<std::uint32_t> hexNumber(std::string_view text) {
    // Eight digits fill 32 bits exactly, so n cannot overflow below.
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t n = 0;
    for (char c : text) {
        const int d = hexValue(c);
        if (d < 0) return std::nullopt;
        n = n * 16 + static_cast<std::uint32_t>(d);
    }
    return n;
}

// The whole of `text` as a decimal int with an optional leading minus; nullopt for anything else,
// such as "", "-" or "+5".
std::optional<int> decimal(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    // Ten digits are enough for any int and far from overflowing long long, so the range can be
    // checked after the sign is applied: "-2147483648" passes, "2147483648" does not.
    if (text.empty() || text.size() > 10) return std::nullopt;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (negative) n = -n;
    if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

std::string ItemPreferenceStore::encodeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, byte 0xE9 would be negative and c >> 4 would index before kHex; as
        // unsigned it gives "%e9".
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == ' ';
        // '%' is not plain and becomes "%25", which lets decodeText() take each '%' it meets as
        // the start of an escape.
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> ItemPreferenceStore::decodeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: in "a%4" the '%' is at 1, and 1 + 2 reaches the size 3.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::string ItemPreferenceStore::encodeValue(const PreferenceValue& value) {
    switch (preferenceKind(value)) {
        case PreferenceKind::Int:
            return "i:" + std::to_string(std::get<int>(value));
        case PreferenceKind::Float: {
            std::uint32_t bits = 0;
            const float f = std::get<float>(value);
            std::memcpy(&bits, &f, sizeof bits);
            std::string hex(8, '0');
            // Fills the digits from the last to the first, lowest four bits first, so the text
            // starts with the highest digit: 0.5f gives "f:3f000000".
            for (int i = 7; i >= 0; --i, bits >>= 4) hex[static_cast<std::size_t>(i)] = kHex[bits & 15];
            return "f:" + hex;
        }
        case PreferenceKind::String:
            break;
    }
    return "s:" + encodeText(std::get<std::string>(value));
}

std::optional<PreferenceValue> ItemPreferenceStore::decodeValue(std::string_view text) {
    // "s:" alone passes and is the empty string; "i:" alone is refused later by decimal().
    if (text.size() < 2 || text[1] != ':') return std::nullopt;
    const std::string_view rest = text.substr(2);
    switch (text[0]) {
        case 'i':
            if (const auto n = decimal(rest)) return PreferenceValue(*n);
            return std::nullopt;
        case 'f':
            // hexNumber() would also take fewer digits, but encodeValue() writes exactly eight.
            if (rest.size() != 8) return std::nullopt;
            if (const auto bits = hexNumber(rest)) {
                float f = 0;
                std::memcpy(&f, &*bits, sizeof f);
                return PreferenceValue(f);
            }
            return std::nullopt;
        case 's':
            if (auto s = decodeText(rest)) return PreferenceValue(std::move(*s));
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

ItemPreferenceStore::ItemPreferenceStore(std::unique_ptr<KeyValueItems> items, std::string prefix, Log& log)
    : items_(std::move(items)), prefix_(std::move(prefix)), log_(log) {
    for (const std::string& name : items_->names(prefix_)) {
        const auto key = decodeText(std::string_view(name).substr(prefix_.size()));
        const auto text = items_->get(name);
        const auto value = text ? decodeValue(*text) : std::nullopt;
        if (!key || !value) {
            log_.warning("preferences: the stored item " + name + " cannot be read; it is skipped");
            continue;
        }
        table_.set(*key, *value);
    }
}

bool ItemPreferenceStore::write(std::string_view key, PreferenceValue value) {
    // The value is encoded before the next line moves it into the table; the other order would
    // store a moved-from value.
    const bool kept = items_->set(prefix_ + encodeText(key), encodeValue(value));
    table_.set(key, std::move(value));
    if (!kept) {
        log_.error("preferences: the browser's storage refused the value of \"" + std::string(key) +
                   "\" (full or switched off); it is kept for this visit only");
    }
    return kept;
}

bool ItemPreferenceStore::remove(std::string_view key) {
    table_.remove(key);
    const bool kept = items_->remove(prefix_ + encodeText(key));
    if (!kept) log_.error("preferences: the browser's storage refused to remove \"" + std::string(key) + "\"");
    return kept;
}

bool ItemPreferenceStore::removeAll() {
    table_.clear();
    bool kept = true;
    // remove() stands before && so that one refusal does not keep the remaining items from being
    // tried.
    for (const std::string& name : items_->names(prefix_)) kept = items_->remove(name) && kept;
    if (!kept) log_.error("preferences: the browser's storage refused to remove every value");
    return kept;
}

}  // namespace arbook
