#include "platform/JsonTree.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/FieldTraits.h"

namespace arbook {

namespace {

// Objects with more members than this are left to the full parser: the reader finds a key given
// twice by comparing it with the keys before it, which must stay cheap.
constexpr std::uint32_t kMostMembers = 256;

bool inRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// Byte classes, looked up once per byte: white space between tokens, and the bytes a string holds
// as they are (printable ASCII but the quote and the backslash).
struct ByteClasses {
    bool space[256] = {};
    bool plain[256] = {};
    constexpr ByteClasses() {
        space[0x20] = space[0x0A] = space[0x0D] = space[0x09] = true;  // space, \n, \r, \t
        for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    }
};
constexpr ByteClasses kBytes;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp <= 0x7FF) {
        out += static_cast<char>(0xC0u | (cp >> 6u));
        out += static_cast<char>(0x80u | (cp & 0x3Fu));
    } else if (cp <= 0xFFFF) {
        out += static_cast<char>(0xE0u | (cp >> 12u));
        out += static_cast<char>(0x80u | ((cp >> 6u) & 0x3Fu));
        out += static_cast<char>(0x80u | (cp & 0x3Fu));
    } else {
        out += static_cast<char>(0xF0u | (cp >> 18u));
        out += static_cast<char>(0x80u | ((cp >> 12u) & 0x3Fu));
        out += static_cast<char>(0x80u | ((cp >> 6u) & 0x3Fu));
        out += static_cast<char>(0x80u | (cp & 0x3Fu));
    }
}

}  // namespace

// A recursive-descent reader over the text. Every function returns false at the first thing it does
// not take, and the whole read is then refused.
class JsonTree::Reader {
public:
    Reader(JsonTree& tree, std::string_view text, int maxDepth)
        : tree_(tree), p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {
        const lconv* locale = std::localeconv();
        decimalPoint_ = locale && locale->decimal_point && *locale->decimal_point ? *locale->decimal_point : '.';
    }

    bool document() {
        // A byte-order mark is skipped, as the full parser does.
        if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF &&
            static_cast<unsigned char>(p_[1]) == 0xBB && static_cast<unsigned char>(p_[2]) == 0xBF) {
            p_ += 3;
        }
        if (!value(0, {})) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    void skipSpace() {
        while (p_ != end_ && kBytes.space[static_cast<unsigned char>(*p_)]) ++p_;
    }

    // Appends an item for the value at p_ (after white space), and everything inside it.
    bool value(int depth, std::string_view key) {
        skipSpace();
        if (p_ == end_) return false;
        const auto index = static_cast<std::uint32_t>(tree_.items_.size());
        Item& item = tree_.items_.emplace_back();
        item.key = key.data();
        item.keyLength = static_cast<std::uint32_t>(key.size());
        bool ok = false;
        switch (*p_) {
            case '{': ok = object(index, depth + 1); break;
            case '[': ok = array(index, depth + 1); break;
            case '"': {
                std::string_view s;
                ok = string(s);
                Item& it = tree_.items_[index];
                it.kind = Kind::String;
                it.text = s.data();
                it.length = static_cast<std::uint32_t>(s.size());
                break;
            }
            case 't': ok = literal("true", Kind::Bool, true, index); break;
            case 'f': ok = literal("false", Kind::Bool, false, index); break;
            case 'n': ok = literal("null", Kind::Null, false, index); break;
            default: ok = number(index); break;
        }
        tree_.items_[index].end = static_cast<std::uint32_t>(tree_.items_.size());
        return ok;
    }

    bool literal(std::string_view word, Kind kind, bool flag, std::uint32_t index) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        Item& it = tree_.items_[index];
        it.kind = kind;
        it.flag = flag;
        return true;
    }

    bool object(std::uint32_t index, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        skipSpace();
        std::uint32_t count = 0;
        if (p_ != end_ && *p_ == '}') {
            ++p_;
        } else {
            while (true) {
                skipSpace();
                if (p_ == end_ || *p_ != '"') return false;
                std::string_view key;
                if (!string(key)) return false;
                if (++count > kMostMembers || given(index, key)) return false;
                skipSpace();
                if (p_ == end_ || *p_ != ':') return false;
                ++p_;
                if (!value(depth, key)) return false;
                skipSpace();
                if (p_ == end_) return false;
                if (*p_ == ',') {
                    ++p_;
                    continue;
                }
                if (*p_ != '}') return false;
                ++p_;
                break;
            }
        }
        Item& it = tree_.items_[index];
        it.kind = Kind::Object;
        it.length = count;
        return true;
    }

    // Whether the object at `index` (being read) already has the member `key`. The full parser keeps
    // the last value of a key at the place of the first; such files are left to it.
    bool given(std::uint32_t index, std::string_view key) const {
        const auto& items = tree_.items_;
        for (auto i = index + 1; i < items.size(); i = items[i].end) {
            if (std::string_view(items[i].key, items[i].keyLength) == key) return true;
        }
        return false;
    }

    bool array(std::uint32_t index, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        skipSpace();
        std::uint32_t count = 0;
        if (p_ != end_ && *p_ == ']') {
            ++p_;
        } else {
            while (true) {
                if (!value(depth, {})) return false;
                ++count;
                skipSpace();
                if (p_ == end_) return false;
                if (*p_ == ',') {
                    ++p_;
                    continue;
                }
                if (*p_ != ']') return false;
                ++p_;
                break;
            }
        }
        Item& it = tree_.items_[index];
        it.kind = Kind::Array;
        it.length = count;
        return true;
    }

    // A string at p_ (its opening quote). Without escapes its bytes are the text's own.
    bool string(std::string_view& out) {
        const char* start = ++p_;
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (kBytes.plain[c]) {
                ++p_;
                continue;
            }
            if (c == '"') {
                out = std::string_view(start, static_cast<std::size_t>(p_ - start));
                ++p_;
                return true;
            }
            if (c == '\\') return escaped(start, out);
            if (!character()) return false;
        }
        return false;
    }

    // One character of a string at p_ that is not a quote or a backslash: a printable ASCII byte or a
    // well-formed UTF-8 sequence (no overlong forms, no surrogates, nothing past U+10FFFF).
    bool character() {
        const auto c = static_cast<unsigned char>(*p_);
        if (c < 0x80) {
            if (c < 0x20) return false;
            ++p_;
            return true;
        }
        unsigned char low = 0x80, high = 0xBF;
        int more = 0;
        if (inRange(c, 0xC2, 0xDF)) more = 1;
        else if (c == 0xE0) low = 0xA0, more = 2;
        else if (inRange(c, 0xE1, 0xEC) || c == 0xEE || c == 0xEF) more = 2;
        else if (c == 0xED) high = 0x9F, more = 2;
        else if (c == 0xF0) low = 0x90, more = 3;
        else if (inRange(c, 0xF1, 0xF3)) more = 3;
        else if (c == 0xF4) high = 0x8F, more = 3;
        else return false;
        if (end_ - p_ <= more) return false;
        if (!inRange(static_cast<unsigned char>(p_[1]), low, high)) return false;
        for (int i = 2; i <= more; ++i) {
            if (!inRange(static_cast<unsigned char>(p_[i]), 0x80, 0xBF)) return false;
        }
        p_ += more + 1;
        return true;
    }

    // The rest of a string that holds escapes, from its first backslash at p_; decoded into the
    // tree's store.
    bool escaped(const char* start, std::string_view& out) {
        std::string s(start, static_cast<std::size_t>(p_ - start));
        while (p_ != end_) {
            const char c = *p_;
            if (c == '"') {
                ++p_;
                out = tree_.decoded_.emplace_back(std::move(s));
                return true;
            }
            if (c != '\\') {
                const char* from = p_;
                if (!character()) return false;
                s.append(from, static_cast<std::size_t>(p_ - from));
                continue;
            }
            if (++p_ == end_) return false;
            switch (*p_++) {
                case '"': s += '"'; break;
                case '\\': s += '\\'; break;
                case '/': s += '/'; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                case 'u': {
                    int cp = codepoint();
                    if (cp < 0) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        // A high surrogate must be followed by a low one.
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        const int low = codepoint();
                        if (low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return false;
                    }
                    appendUtf8(s, static_cast<unsigned>(cp));
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    // Four hex digits at p_; -1 when they are not.
    int codepoint() {
        if (end_ - p_ < 4) return -1;
        int cp = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(p_[i]);
            if (d < 0) return -1;
            cp = cp * 16 + d;
        }
        p_ += 4;
        return cp;
    }

    // A number at p_: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?. Without a fraction or exponent it
    // is a signed (negative) or unsigned integer when it fits, else a double, as the full parser
    // reads it; a number too large for a double is refused.
    bool number(std::uint32_t index) {
        const char* start = p_;
        auto digits = [&] {
            const char* from = p_;
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            return p_ != from;
        };
        const bool negative = p_ != end_ && *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_) return false;
        if (*p_ == '0') ++p_;
        else if (!digits()) return false;
        bool integral = true;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (!digits()) return false;
            integral = false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digits()) return false;
            integral = false;
        }
        Item& it = tree_.items_[index];
        if (integral) {
            if (negative) {
                std::int64_t v = 0;
                if (std::from_chars(start, p_, v).ec == std::errc()) {
                    it.kind = Kind::Integer;
                    it.integer = v;
                    return true;
                }
            } else {
                std::uint64_t v = 0;
                if (std::from_chars(start, p_, v).ec == std::errc()) {
                    it.kind = Kind::Unsigned;
                    it.unsignedInteger = v;
                    return true;
                }
            }
        }
        // Other numbers are read as the full parser reads them: strtod, the decimal point written as
        // the current locale writes it.
        const auto n = static_cast<std::size_t>(p_ - start);
        std::string text(start, n);
        if (decimalPoint_ != '.') std::replace(text.begin(), text.end(), '.', decimalPoint_);
        char* stop = nullptr;
        const double v = std::strtod(text.c_str(), &stop);
        if (stop != text.c_str() + n || !std::isfinite(v)) return false;
        it.kind = Kind::Float;
        it.number = v;
        return true;
    }

    JsonTree& tree_;
    const char* p_;
    const char* end_;
    int maxDepth_;
    char decimalPoint_ = '.';
};

bool JsonTree::read(std::string_view text, int maxDepth) {
    items_.clear();
    decoded_.clear();
    if (text.size() >= std::numeric_limits<std::uint32_t>::max() / 2) return false;
    // About one value in twelve bytes of a scene file: one allocation for most files.
    items_.reserve(text.size() / 12 + 16);
    if (Reader(*this, text, maxDepth).document()) return true;
    items_.clear();
    decoded_.clear();
    return false;
}

void JsonTree::build(const Json& json) {
    items_.clear();
    decoded_.clear();
    add(json, {});
}

void JsonTree::add(const Json& json, std::string_view key) {
    const auto index = static_cast<std::uint32_t>(items_.size());
    {
        Item& it = items_.emplace_back();
        it.key = key.data();
        it.keyLength = static_cast<std::uint32_t>(key.size());
        switch (json.type()) {
            case Json::value_t::boolean:
                it.kind = Kind::Bool;
                it.flag = json.get<bool>();
                break;
            case Json::value_t::number_integer:
                it.kind = Kind::Integer;
                it.integer = json.get<std::int64_t>();
                break;
            case Json::value_t::number_unsigned:
                it.kind = Kind::Unsigned;
                it.unsignedInteger = json.get<std::uint64_t>();
                break;
            case Json::value_t::number_float:
                it.kind = Kind::Float;
                it.number = json.get<double>();
                break;
            case Json::value_t::string: {
                const auto& s = json.get_ref<const std::string&>();
                it.kind = Kind::String;
                it.text = s.data();
                it.length = static_cast<std::uint32_t>(s.size());
                break;
            }
            case Json::value_t::array:
                it.kind = Kind::Array;
                it.length = static_cast<std::uint32_t>(json.size());
                break;
            case Json::value_t::object:
                it.kind = Kind::Object;
                it.length = static_cast<std::uint32_t>(json.size());
                break;
            default: it.kind = Kind::Null; break;
        }
    }
    if (json.is_array()) {
        for (const auto& e : json) add(e, {});
    } else if (json.is_object()) {
        for (auto m = json.begin(); m != json.end(); ++m) add(m.value(), m.key());
    }
    items_[index].end = static_cast<std::uint32_t>(items_.size());
}

// Each kind converted directly (as Json does), not through double: a large integer rounds once.
float JsonTree::Value::asFloat() const {
    switch (kind()) {
        case Kind::Integer: return static_cast<float>(item().integer);
        case Kind::Unsigned: return static_cast<float>(item().unsignedInteger);
        case Kind::Float: return static_cast<float>(item().number);
        default: return 0;
    }
}

double JsonTree::Value::asDouble() const {
    switch (kind()) {
        case Kind::Integer: return static_cast<double>(item().integer);
        case Kind::Unsigned: return static_cast<double>(item().unsignedInteger);
        case Kind::Float: return item().number;
        default: return 0;
    }
}

long long JsonTree::Value::asInteger() const {
    switch (kind()) {
        case Kind::Integer: return item().integer;
        case Kind::Unsigned: return static_cast<long long>(item().unsignedInteger);
        case Kind::Float: return static_cast<long long>(item().number);
        default: return 0;
    }
}

JsonTree::Value JsonTree::Value::find(std::string_view key) const {
    if (!is_object()) return {};
    for (Value member : *this) {
        if (member.key() == key) return member;
    }
    return {};
}

Json JsonTree::Value::toJson() const {
    if (!valid()) return Json();
    const Item& it = item();
    switch (it.kind) {
        case Kind::Null: return Json();
        case Kind::Bool: return Json(it.flag);
        case Kind::Integer: return Json(it.integer);
        case Kind::Unsigned: return Json(it.unsignedInteger);
        case Kind::Float: return Json(it.number);
        case Kind::String: return Json(std::string(string()));
        case Kind::Array: {
            Json a = Json::array();
            a.get_ref<Json::array_t&>().reserve(it.length);
            for (Value e : *this) a.push_back(e.toJson());
            return a;
        }
        case Kind::Object: {
            Json o = Json::object();
            auto& members = o.get_ref<Json::object_t&>();
            members.reserve(it.length);
            // Keys are unique in the tree, so members go in as they stand.
            for (Value m : *this) members.Container::emplace_back(std::string(m.key()), m.toJson());
            return o;
        }
    }
    return Json();
}

std::string JsonTree::Value::kindName() const {
    static constexpr Json::value_t kTypes[] = {Json::value_t::null,   Json::value_t::boolean,
                                               Json::value_t::number_integer, Json::value_t::number_unsigned,
                                               Json::value_t::number_float,   Json::value_t::string,
                                               Json::value_t::array,  Json::value_t::object};
    return jsonKindName(valid() ? kTypes[static_cast<int>(kind())] : Json::value_t::null);
}

}  // namespace arbook
