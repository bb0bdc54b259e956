/*
 * Turns UTF-8 into glyphs with advances and offsets. decodeTextChars() finds the characters and
 * their byte offsets, itemize() cuts them into runs, and shapeRun() passes each run to HarfBuzz.
 * The runs cover the text in order and without gaps, so shapeText() can append their glyphs one
 * run after another. The unshaped mode uses the same runs to choose fonts, but gives every
 * character one glyph with its plain advance.
 */
#include "backends/sdl/text/TextShaper.h"

#include <memory>

namespace arbook {

namespace {

// A stretch of text drawn with one font and shaped as one script.
struct Run {
    FontFace* font = nullptr;
    hb_script_t script = HB_SCRIPT_COMMON;
    std::size_t begin = 0, end = 0;  // byte offsets
};

bool isMark(char32_t c) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
        default: return false;
    }
}

hb_script_t scriptOf(char32_t c) { return hb_unicode_script(hb_unicode_funcs_get_default(), c); }

// Scripts that say nothing about how to shape: spaces, digits and punctuation are common, many
// combining marks inherited.
bool weakScript(hb_script_t s) { return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN; }

// `chain` must not be empty; shapeText() checks that before any run is made.
FontFace* firstWith(const std::vector<FontFace*>& chain, char32_t c) {
    for (FontFace* f : chain) {
        if (f->hasChar(c)) return f;
    }
    return chain.front();  // drawn as the first font's "missing" box
}

// Runs of one font and one script. Marks and characters of no script of their own (spaces,
// digits, punctuation) stay in the run before them when its font has them, so that a Thai vowel is
// never shaped apart from its consonant.
std::vector<Run> itemize(std::string_view text, const std::vector<TextChar>& chars, const std::vector<FontFace*>& chain) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i].code;
        // Reaches to the next character's offset, so bytes that failed to decode belong to a run
        // as well.
        const std::size_t end = i + 1 < chars.size() ? chars[i + 1].offset : text.size();
        const hb_script_t script = scriptOf(c);
        if (!runs.empty()) {
            Run& last = runs.back();
            const bool follows = isMark(c) || weakScript(script) || script == last.script || weakScript(last.script);
            // The current run's font is tried before the chain: a space after Thai text stays in
            // the Thai font even if an earlier font has one too. A character this font lacks
            // starts a new run, even if it is a mark.
            if (follows && last.font->hasChar(c)) {
                // A run that began without a real script takes the first one it meets: "("
                // followed by U+0E01 starts as common and becomes Thai.
                if (weakScript(last.script) && !weakScript(script)) last.script = script;
                last.end = end;
                continue;
            }
        }
        runs.push_back({firstWith(chain, c), script, chars[i].offset, end});
    }
    return runs;
}

void shapeRun(std::string_view text, const Run& run, std::vector<ShapedGlyph>& out) {
    std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), &hb_buffer_destroy);
    hb_buffer_t* buf = buffer.get();
    // The whole text goes in for context; only the run's part is shaped. Clusters are byte offsets.
    hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(run.begin),
                       static_cast<int>(run.end - run.begin));
    // Fills in direction, language and script from the run's characters. The script found by
    // itemize() then replaces the guessed one, while a weak run keeps the guess.
    hb_buffer_guess_segment_properties(buf);
    if (!weakScript(run.script)) hb_buffer_set_script(buf, run.script);
    hb_shape(run.font->hbFont(), buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.font = run.font;
        // After shaping, `codepoint` holds a glyph index of the font, no longer a character.
        g.glyph = info[i].codepoint;
        g.cluster = info[i].cluster;
        // Positions come in 64ths of a pixel: 640 is an advance of 10.
        g.advance = static_cast<float>(pos[i].x_advance) / 64.0f;
        g.offsetX = static_cast<float>(pos[i].x_offset) / 64.0f;
        g.offsetY = static_cast<float>(pos[i].y_offset) / 64.0f;
        out.push_back(g);
    }
}

}  // namespace

std::vector<TextChar> decodeTextChars(std::string_view s) {
    std::vector<TextChar> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length. 0 marks a byte that cannot start a character,
        // such as a stray continuation byte.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // Keeps the lead byte's payload bits; each continuation byte adds six. E0 B8 81 gives 0,
        // then 0x38, then 0xE01.
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // Tested before the loop, so a sequence cut off at the end of the text is not read past
        // it.
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kMinOf[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach, so it is refused.
        if (ok && (c < kMinOf[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) ok = false;
        if (!ok) {
            out.push_back({0xFFFD, i});
            // Skips just the one bad byte, so a good character behind it is kept: E0 41 gives
            // U+FFFD at 0 and 'A' at 1.
            ++i;
            continue;
        }
        out.push_back({c, i});
        i += len;
    }
    return out;
}

std::vector<ShapedGlyph> shapeText(std::string_view text, const std::vector<FontFace*>& chain, ShapingMode mode) {
    std::vector<ShapedGlyph> out;
    if (chain.empty() || text.empty()) return out;
    const std::vector<TextChar> chars = decodeTextChars(text);
    const std::vector<Run> runs = itemize(text, chars, chain);
    if (mode == ShapingMode::Shaped) {
        for (const Run& run : runs) shapeRun(text, run, out);
        return out;
    }
    // Characters and runs are both in text order and the last run ends at the text's end, so `r`
    // only moves forward and stays in range.
    std::size_t r = 0;
    for (const TextChar& c : chars) {
        while (runs[r].end <= c.offset) ++r;
        ShapedGlyph g;
        g.font = runs[r].font;
        g.glyph = g.font->glyphFor(c.code);
        g.cluster = c.offset;
        g.advance = g.font->advance(g.glyph);
        out.push_back(g);
    }
    return out;
}

}  // namespace arbook
