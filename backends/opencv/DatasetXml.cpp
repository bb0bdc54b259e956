/*
 * Writes the target list as a small XML document and parses it back with a hand-written scanner
 * for just that form. All parsing steps share one byte position, passed by reference: skipMisc
 * moves it to the next tag, the reader matches the element name, and readAttributes carries on
 * from there to the end of the tag. Errors throw DatasetError, so a list is returned only when
 * every target in it passed its checks.
 */
#include "backends/opencv/DatasetXml.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "backends/opencv/DatasetError.h"

namespace arbook {

namespace {

// Works character by character, so the '&' of an entity it has just added is not escaped again:
// a<b becomes a&lt;b. Both quote characters are covered, so the result fits inside either kind of
// quotes.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// The attributes of one element, from just after its name to its closing '>'; `pos` moves past it.
// Only what the writer produces is understood: name="value" pairs with the five named entities.
std::map<std::string, std::string> readAttributes(const std::string& text, std::size_t& pos, const std::string& file,
                                                  bool& selfClosing) {
    std::map<std::string, std::string> attrs;
    // Captures `pos` by reference, so the message gives the position at the time of the failure.
    // It always throws; the code after each call relies on not being reached.
    auto fail = [&](const std::string& what) { throw DatasetError(file, what + " at byte " + std::to_string(pos)); };
    for (;;) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos >= text.size()) fail("truncated inside an element");
        if (text[pos] == '>') {
            selfClosing = false;
            ++pos;
            return attrs;
        }
        if (text.compare(pos, 2, "/>") == 0) {
            selfClosing = true;
            pos += 2;
            return attrs;
        }
        const std::size_t nameStart = pos;
        while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_' || text[pos] == '-')) ++pos;
        // Nothing was consumed, so the character can start neither a name nor an end of tag, as
        // with a '/' that has no '>' after it.
        if (pos == nameStart) fail("bad attribute");
        std::string name = text.substr(nameStart, pos - nameStart);
        // The length test comes first so that text[pos + 1] exists. Spaces around '=' are not
        // accepted: width = "1" fails here.
        if (pos + 1 >= text.size() || text[pos] != '=' || (text[pos + 1] != '"' && text[pos + 1] != '\'')) {
            fail("attribute \"" + name + "\" without a quoted value");
        }
        const char quote = text[pos + 1];
        pos += 2;
        std::string value;
        // Only the quote that opened the value ends it, so a double-quoted value may contain an
        // apostrophe.
        while (pos < text.size() && text[pos] != quote) {
            if (text[pos] == '<') fail("'<' inside attribute \"" + name + "\"");
            if (text[pos] == '&') {
                static const std::pair<const char*, char> entities[] = {
                    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
                bool known = false;
                // The decoded character goes straight to `value` and is not scanned again:
                // &amp;lt; yields the text &lt;, not '<'.
                for (auto [entity, c] : entities) {
                    if (text.compare(pos, std::char_traits<char>::length(entity), entity) == 0) {
                        value += c;
                        pos += std::char_traits<char>::length(entity);
                        known = true;
                        break;
                    }
                }
                if (!known) fail("unknown entity in attribute \"" + name + "\"");
                continue;
            }
            value += text[pos++];
        }
        if (pos >= text.size()) fail("truncated inside attribute \"" + name + "\"");
        ++pos;
        // emplace keeps the first value and reports false for a name already present, so a
        // duplicate is refused instead of silently replacing it.
        if (!attrs.emplace(name, value).second) fail("repeated attribute \"" + name + "\"");
    }
}

// Moves `pos` past spaces, the XML declaration and comments.
void skipMisc(const std::string& text, std::size_t& pos, const std::string& file) {
    // Loops because spaces and comments may alternate. It can stop at the very end of the text, so
    // callers must be ready for `pos` equal to its size.
    for (;;) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        const char* close = nullptr;
        if (text.compare(pos, 5, "<?xml") == 0) close = "?>";
        else if (text.compare(pos, 4, "<!--") == 0) close = "-->";
        if (!close) return;
        const std::size_t end = text.find(close, pos);
        if (end == std::string::npos) throw DatasetError(file, "unterminated declaration or comment");
        pos = end + std::char_traits<char>::length(close);
    }
}

}  // namespace

std::string writeDatasetXml(const std::vector<XmlTarget>& targets, int version) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<TrackerDataset version=\"" << version << "\">\n";
    for (const XmlTarget& t : targets) {
        // The shortest text that reads back as the same double.
        char width[64];
        // Unlike stream output, to_chars ignores the locale, so the decimal separator is always a
        // point, as from_chars expects. It writes no terminating zero; r.ptr marks the end.
        const auto r = std::to_chars(width, width + sizeof width, t.width);
        out << "  <ImageTarget name=\"" << escape(t.name) << "\" width=\"" << std::string_view(width, static_cast<std::size_t>(r.ptr - width))
            << "\" image=\""
            << escape(t.image) << "\"/>\n";
    }
    out << "</TrackerDataset>\n";
    return out.str();
}

std::vector<XmlTarget> readDatasetXml(const std::string& text, const std::string& file, int version) {
    std::size_t pos = 0;
    skipMisc(text, pos, file);
    if (text.compare(pos, 15, "<TrackerDataset") != 0) throw DatasetError(file, "no <TrackerDataset> root element");
    pos += 15;
    bool selfClosing = false;
    auto root = readAttributes(text, pos, file, selfClosing);
    // Every layout up to this build's is read: the ".xml" file has not changed since version 1.
    bool known = false;
    // Compares text, not numbers: with `version` 2, "1" and "2" pass while "01" and "1.0" do not.
    // A missing attribute reads as an empty string and fails too.
    for (int v = 1; v <= version; ++v) known = known || root["version"] == std::to_string(v);
    if (!known) {
        throw DatasetError(file, "version \"" + root["version"] + "\" (this build reads 1 to " + std::to_string(version) + ")");
    }
    std::vector<XmlTarget> targets;
    std::set<std::string> names;
    // A self-closed root has no content and gives an empty list.
    while (!selfClosing) {
        skipMisc(text, pos, file);
        if (pos >= text.size()) throw DatasetError(file, "truncated: no </TrackerDataset>");
        if (text.compare(pos, 17, "</TrackerDataset>") == 0) break;
        if (text.compare(pos, 12, "<ImageTarget") != 0) {
            throw DatasetError(file, "unexpected content at byte " + std::to_string(pos));
        }
        // Kept for the error message, since readAttributes moves `pos` past the element.
        const std::size_t at = pos;
        pos += 12;
        bool closed = false;
        auto a = readAttributes(text, pos, file, closed);
        if (!closed) throw DatasetError(file, "<ImageTarget> at byte " + std::to_string(at) + " must be empty (\"/>\")");
        XmlTarget t;
        // operator[] gives an empty string for a missing attribute, so one test below covers both
        // missing and empty. Other attributes are parsed but ignored.
        t.name = a["name"];
        t.image = a["image"];
        const std::string& w = a["width"];
        const std::string where = "target " + std::to_string(targets.size() + 1);
        if (t.name.empty()) throw DatasetError(file, where + " has no name");
        if (t.image.empty()) throw DatasetError(file, where + " (\"" + t.name + "\") has no image");
        // from_chars stops at the first character that does not fit, so `end` must reach the end
        // of the text: "0.21m" stops at the m and is refused. It also accepts "inf" and "nan",
        // which is why isfinite is needed.
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), t.width);
        if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(t.width) || t.width <= 0) {
            throw DatasetError(file, where + " (\"" + t.name + "\") has a bad width \"" + w + "\"");
        }
        // Has to come before the move below, which leaves t.name unspecified.
        if (!names.insert(t.name).second) throw DatasetError(file, "target name \"" + t.name + "\" repeated");
        targets.push_back(std::move(t));
    }
    return targets;
}

}  // namespace arbook
