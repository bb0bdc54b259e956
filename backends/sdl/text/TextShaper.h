#pragma once
// Turns UTF-8 text into positioned glyphs: the text is split into runs of one script and one font of
// the chain (the first that has the run's characters), and each run is shaped by HarfBuzz, so that
// Thai vowels and tone marks take the positions the font's mark tables give them.

#include <cstddef>
#include <string_view>
#include <vector>

#include "backends/sdl/text/FontLibrary.h"

namespace arbook {

// How glyphs are placed. AdvancesOnly puts each character's own glyph after the last by its advance
// and nothing else: how text looks without a shaper. It exists so that tests can show the difference.
enum class ShapingMode { Shaped, AdvancesOnly };

// One glyph as placed along a line, in pixels, y up.
struct ShapedGlyph {
    FontFace* font = nullptr;
    unsigned glyph = 0;
    std::size_t cluster = 0;  // byte offset of the first character of the glyph's cluster
    float advance = 0;        // how far the pen moves after it
    float offsetX = 0;        // where the glyph sits relative to the pen (mark positioning)
    float offsetY = 0;
};

// One character of UTF-8 text and where it starts; malformed bytes read as U+FFFD, one byte each.
struct TextChar {
    char32_t code = 0;
    std::size_t offset = 0;
};
std::vector<TextChar> decodeTextChars(std::string_view utf8);

// Shapes `utf8` (a single line: line feeds are shaped like any other character) with `chain`, first
// font first. Glyphs come in visual order, clusters ascending for left-to-right text. Empty when the
// chain is.
std::vector<ShapedGlyph> shapeText(std::string_view utf8, const std::vector<FontFace*>& chain,
                                   ShapingMode mode = ShapingMode::Shaped);

}  // namespace arbook
