#pragma once
// Lays shaped text out in a box: paragraphs at line feeds, lines wrapped to the box's width, each
// line aligned across the box and the block of lines aligned up and down it.
//
// Wrapping: a line breaks after a space where it has one; text without spaces (Thai writes none
// between words) breaks between clusters (a consonant with its vowels and tone marks is never cut),
// though not after a leading vowel (เ แ โ ใ ไ) nor before a following one (ะ า ำ ๅ) or ๆ. Latin
// words break inside only when one alone is wider than the box. Spaces at a break are dropped.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sdl/text/TextShaper.h"
#include "platform/Math.h"
#include "platform/ui/TextAlign.h"

namespace arbook {

struct TextLayoutOptions {
    Vec2 box{0, 0};          // width and height in pixels
    bool wrap = true;        // wrap lines to the box's width (a width of 0 or less never wraps)
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    ShapingMode shaping = ShapingMode::Shaped;
};

// A glyph placed in the box: `position` is where its origin (on the baseline) lies, in pixels from
// the box's bottom-left corner, y up.
struct PlacedGlyph {
    FontFace* font = nullptr;
    unsigned glyph = 0;
    Vec2 position{0, 0};
    std::size_t cluster = 0;  // byte offset into the laid-out text
};

struct TextLine {
    std::size_t byteBegin = 0, byteEnd = 0;  // the text the line shows (without the spaces at its break)
    float width = 0;
    float baseline = 0;  // y of the baseline from the box's bottom
    float left = 0;      // x where the line starts
};

struct LaidOutText {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float lineHeight = 0;
    float ascender = 0;
};

// Lays `utf8` out with `chain` (first font first). Empty when the chain is.
LaidOutText layoutText(std::string_view utf8, const std::vector<FontFace*>& chain, const TextLayoutOptions& options);

// The lines `utf8` wraps into at `width` pixels, as text: what the layout would show.
std::vector<std::string> wrapLines(std::string_view utf8, const std::vector<FontFace*>& chain, float width,
                                   ShapingMode shaping = ShapingMode::Shaped);

// The width of `utf8` on one line.
float measureText(std::string_view utf8, const std::vector<FontFace*>& chain, ShapingMode shaping = ShapingMode::Shaped);

}  // namespace arbook
