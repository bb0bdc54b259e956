/*
 * Splits text into paragraphs, shapes each, groups the glyphs into clusters and chooses line ends
 * from the cluster widths. Vertical alignment depends on the number of lines, so layoutText()
 * first collects them all in `pending` and only then sets baselines and pen positions. The shaper
 * counts bytes from the start of a paragraph; these offsets are shifted to the whole text on the
 * way. wrapLines() and measureText() run the same layout and read back only its lines, so they
 * agree with what is drawn.
 */
#include "backends/sdl/text/TextLayout.h"

#include <algorithm>

namespace arbook {

namespace {

// A cluster: glyphs that stand and fall together (a consonant with its marks), never split by a break.
struct Unit {
    // Ranges are half-open. Glyph indices count within the paragraph's glyphs, byte offsets within
    // the whole text.
    std::size_t glyphBegin = 0, glyphEnd = 0;
    std::size_t byteBegin = 0, byteEnd = 0;
    char32_t first = 0;
    float width = 0;
    bool space = false;
};

bool isThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }
// These are written before the consonant they are sounded after, so a break behind one would
// strand it at the line's end.
bool leadingVowel(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }
bool followingVowel(char32_t c) { return c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45 || c == 0x0E46; }

enum class Break { None, Space, Cluster };

// Tells whether a line may start at unit `i`, which must be at least 1. In a row of spaces only
// the unit after the last one qualifies, so all the spaces stay on the earlier line, where they
// are trimmed. Thai U+0E01 U+0E01 may be parted, but neither U+0E40 U+0E01 nor U+0E01 U+0E32.
Break breakBefore(const std::vector<Unit>& u, std::size_t i) {
    const Unit& a = u[i - 1];
    const Unit& b = u[i];
    if (a.space && !b.space) return Break::Space;
    if (a.space || b.space) return Break::None;
    if (isThai(a.first) && isThai(b.first) && !leadingVowel(a.first) && !followingVowel(b.first)) return Break::Cluster;
    return Break::None;
}

// Glyphs with the same cluster value must be adjacent and the values must rise, because a unit
// ends where the next one begins. `base` is the paragraph's offset in `text`, `end` its end.
std::vector<Unit> unitsOf(std::string_view text, std::size_t base, std::size_t end, const std::vector<ShapedGlyph>& glyphs) {
    std::vector<Unit> units;
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        const std::size_t cluster = glyphs[g].cluster + base;
        if (units.empty() || units.back().byteBegin != cluster) {
            if (!units.empty()) units.back().glyphEnd = g;
            Unit u;
            u.glyphBegin = g;
            u.byteBegin = cluster;
            // Four bytes hold any one UTF-8 character. Whatever else they decode to is ignored.
            const auto chars = decodeTextChars(text.substr(cluster, std::min<std::size_t>(4, end - cluster)));
            u.first = chars.empty() ? 0 : chars.front().code;
            u.space = u.first == U' ' || u.first == U'\t';
            units.push_back(u);
        }
        units.back().width += glyphs[g].advance;
    }
    if (!units.empty()) units.back().glyphEnd = glyphs.size();
    for (std::size_t i = 0; i < units.size(); ++i) units[i].byteEnd = i + 1 < units.size() ? units[i + 1].byteBegin : end;
    return units;
}

struct LineSpan {
    std::size_t unitBegin, unitEnd;  // trailing spaces excluded
    float width;
};

// Greedy wrapping: as many clusters as fit, then back to the last space break, else to the last
// cluster break, else (one word wider than the box) right where it overflows.
std::vector<LineSpan> wrap(const std::vector<Unit>& units, float maxWidth) {
    std::vector<LineSpan> lines;
    std::size_t start = 0;
    // Measures up to the last unit that is not a space, counting spaces between words. Widths 5, 5
    // and a space of 3 give 10 and an end after the second unit; spaces alone give 0 and `from`.
    auto contentWidth = [&](std::size_t from, std::size_t to) {
        float w = 0, content = 0;
        std::size_t contentEnd = from;
        for (std::size_t k = from; k < to; ++k) {
            w += units[k].width;
            if (!units[k].space) {
                content = w;
                contentEnd = k + 1;
            }
        }
        return std::make_pair(content, contentEnd);
    };
    // Runs at least once, so an empty paragraph still yields one empty line.
    do {
        std::size_t end = units.size();
        // 0 stands for "none yet": a break is only recorded at an index above `start`, and is only
        // used when it is.
        std::size_t lastSpace = 0, lastCluster = 0;
        float w = 0;
        for (std::size_t i = start; i < units.size(); ++i) {
            if (i > start) {
                const Break b = breakBefore(units, i);
                if (b == Break::Space) lastSpace = i;
                if (b == Break::Cluster) lastCluster = i;
            }
            w += units[i].width;
            // Spaces may run past the edge, as they are trimmed there. Requiring i > start puts at
            // least one unit on each line, so the loop advances even in a tiny box. The 0.01
            // absorbs float rounding. With "ab cd", 10 per unit and a width of 35, 'c' reaches 40;
            // lastSpace is 3, so the first line is "ab" with width 20 and the next starts at 'c'.
            if (maxWidth > 0 && i > start && !units[i].space && w > maxWidth + 0.01f) {
                end = lastSpace > start ? lastSpace : lastCluster > start ? lastCluster : i;
                break;
            }
        }
        const auto [width, contentEnd] = contentWidth(start, end);
        lines.push_back({start, std::max(contentEnd, start), width});
        start = end;
    } while (start < units.size());
    return lines;
}

}  // namespace

LaidOutText layoutText(std::string_view text, const std::vector<FontFace*>& chain, const TextLayoutOptions& options) {
    LaidOutText out;
    if (chain.empty()) return out;
    float descender = 0;
    // Takes the largest metrics of the whole chain, not just of the fonts used, so line spacing
    // does not change with the characters. The descender counts as a positive distance below the
    // baseline.
    for (const FontFace* f : chain) {
        out.ascender = std::max(out.ascender, f->ascender());
        descender = std::max(descender, f->descender());
        out.lineHeight = std::max(out.lineHeight, f->lineHeight());
    }
    struct Pending {
        TextLine line;
        std::vector<ShapedGlyph> glyphs;
    };
    std::vector<Pending> pending;
    std::size_t begin = 0;
    // A line feed at the very end opens one more, empty paragraph: "a\n" gives two lines and ""
    // gives one.
    while (true) {
        const std::size_t nl = text.find('\n', begin);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        const std::vector<ShapedGlyph> glyphs = shapeText(text.substr(begin, end - begin), chain, options.shaping);
        const std::vector<Unit> units = unitsOf(text, begin, end, glyphs);
        for (const LineSpan& span : wrap(units, options.wrap ? options.box.x : 0.0f)) {
            Pending p;
            p.line.width = span.width;
            // An empty paragraph has no unit to ask, so its line sits at `begin`. A line of spaces
            // alone gets an empty byte range.
            p.line.byteBegin = span.unitBegin < units.size() ? units[span.unitBegin].byteBegin : begin;
            p.line.byteEnd = span.unitEnd > span.unitBegin ? units[span.unitEnd - 1].byteEnd : p.line.byteBegin;
            if (span.unitEnd > span.unitBegin) {
                for (std::size_t g = units[span.unitBegin].glyphBegin; g < units[span.unitEnd - 1].glyphEnd; ++g) {
                    ShapedGlyph sg = glyphs[g];
                    sg.cluster += begin;
                    p.glyphs.push_back(sg);
                }
            }
            pending.push_back(std::move(p));
        }
        if (nl == std::string_view::npos) break;
        begin = nl + 1;
    }
    const float count = static_cast<float>(pending.size());
    // From the top of the first line to the bottom of the last. Three lines with line height 20,
    // ascender 15 and descender 5 make 60; centred in a box of 100, top is 80 and the baselines
    // are 65, 45 and 25, leaving 20 above and below.
    const float blockHeight = (count - 1) * out.lineHeight + out.ascender + descender;
    float top = options.box.y;
    if (options.vertical == VerticalAlign::Middle) top = (options.box.y + blockHeight) * 0.5f;
    if (options.vertical == VerticalAlign::Bottom) top = blockHeight;
    for (std::size_t k = 0; k < pending.size(); ++k) {
        TextLine& line = pending[k].line;
        line.baseline = top - out.ascender - static_cast<float>(k) * out.lineHeight;
        // Negative when the line is wider than the box: centred text then sticks out on both
        // sides, right-aligned text on the left.
        const float room = options.box.x - line.width;
        line.left = options.horizontal == HorizontalAlign::Left ? 0 : options.horizontal == HorizontalAlign::Center ? room * 0.5f : room;
        float pen = line.left;
        for (const ShapedGlyph& g : pending[k].glyphs) {
            // The offset moves this glyph alone; the pen advances without it, so a shifted mark
            // does not displace what follows.
            out.glyphs.push_back({g.font, g.glyph, {pen + g.offsetX, line.baseline + g.offsetY}, g.cluster});
            pen += g.advance;
        }
        out.lines.push_back(line);
    }
    return out;
}

std::vector<std::string> wrapLines(std::string_view text, const std::vector<FontFace*>& chain, float width, ShapingMode shaping) {
    TextLayoutOptions o;
    o.box = {width, 0};
    o.shaping = shaping;
    std::vector<std::string> out;
    // The loop's reference to `lines` keeps the whole returned layout alive until the loop ends.
    for (const TextLine& line : layoutText(text, chain, o).lines) {
        out.emplace_back(text.substr(line.byteBegin, line.byteEnd - line.byteBegin));
    }
    return out;
}

float measureText(std::string_view text, const std::vector<FontFace*>& chain, ShapingMode shaping) {
    // The default box has width 0, which turns wrapping off. Text with line feeds gives its widest
    // line, and spaces at a line's end are not counted.
    TextLayoutOptions o;
    o.shaping = shaping;
    float w = 0;
    for (const TextLine& line : layoutText(text, chain, o).lines) w = std::max(w, line.width);
    return w;
}

}  // namespace arbook
