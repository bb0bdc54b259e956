#include "platform/JsonError.h"

#include <cctype>

namespace arbook {

namespace {

void lineAndColumn(const std::string& text, std::size_t offset, std::size_t& line, std::size_t& column) {
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// nlohmann writes "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error
// while parsing object separator - invalid literal; last read: '"a" x'; expected ':'". The location
// is given once by the caller and "last read" repeats the text: both go; the rest is kept.
std::string plainReason(std::string what) {
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    if (what.rfind("parse error", 0) == 0) {
        if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
    }
    if (auto p = what.find("; last read: '"); p != std::string::npos) {
        auto q = what.find("'", p + 14);
        while (q != std::string::npos && q + 1 < what.size() && what[q + 1] != ';') q = what.find("'", q + 1);
        what.erase(p, q == std::string::npos ? std::string::npos : q + 1 - p);
    }
    const std::string syntax = "syntax error while parsing ";
    if (what.rfind(syntax, 0) == 0) {
        const auto dash = what.find(" - ");
        if (dash != std::string::npos)
            what = "in " + what.substr(syntax.size(), dash - syntax.size()) + ": " + what.substr(dash + 3);
    }
    return what;
}

// " in object key: ..." stays as it is; any other reason follows a colon.
std::string withColon(const std::string& reason) { return reason.rfind("in ", 0) == 0 ? " " + reason : ": " + reason; }

// The start of the token whose last byte is at `end`: a string back to its opening quote, a word or
// number back to its first character; any other byte stands alone.
std::size_t tokenStart(const std::string& text, std::size_t end) {
    if (end >= text.size()) return end;
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == '_'; };
    std::size_t i = end;
    if (text[end] == '"' && end > 0) {
        for (i = end; i-- > 0;) {
            if (text[i] == '\n') return end;
            std::size_t slashes = 0;
            while (i >= slashes + 1 && text[i - slashes - 1] == '\\') ++slashes;
            if (text[i] == '"' && slashes % 2 == 0) return i;
        }
        return end;
    }
    while (i > 0 && word(text[end]) && word(text[i - 1])) --i;
    return i;
}

}  // namespace

bool parseJsonText(const std::string& text, const std::string& label, Json& out, std::vector<std::string>& errors) {
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        // e.byte is the last byte of the token that did not fit; the location is where it starts.
        const std::size_t at = tokenStart(text, e.byte > 0 ? e.byte - 1 : 0);
        std::size_t line = 0, column = 0;
        lineAndColumn(text, at, line, column);
        errors.push_back(label + ":" + std::to_string(line) + ":" + std::to_string(column) +
                         ": malformed JSON" + withColon(plainReason(e.what())));
    } catch (const Json::exception& e) {
        // Not a syntax error but a value JSON cannot hold (a number out of range, ...).
        errors.push_back(label + ": malformed JSON" + withColon(plainReason(e.what())));
    }
    return false;
}

}  // namespace arbook
