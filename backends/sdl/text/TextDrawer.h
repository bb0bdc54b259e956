#pragma once
// Draws shaped text into a UI rectangle (possibly turned): fonts through the fallback chain, layout
// (wrapping and alignment), glyphs from the atlas, batched quads. Layouts are kept between frames
// for texts that do not change.
//
// Needs a current GL context for its whole life.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sdl/text/FontLibrary.h"
#include "backends/sdl/text/GlyphAtlas.h"
#include "backends/sdl/text/TextLayout.h"
#include "platform/ui/ScreenFrame.h"

namespace arbook {

class Gl2dPainter;

// How one text is drawn.
struct TextStyle {
    std::vector<std::string> fonts;  // preferred font files, first first; the built-in chain follows
    int size = 14;                   // pixels
    Color color{1, 1, 1, 1};
    HorizontalAlign horizontal = HorizontalAlign::Center;
    VerticalAlign vertical = VerticalAlign::Middle;
    bool wrap = true;  // wrap to the rectangle's width
};

class TextDrawer {
public:
    // `onError` hears of fonts that cannot be used (once per file).
    explicit TextDrawer(std::function<void(const std::string&)> onError = {});

    // How glyphs are placed; AdvancesOnly is for tests that compare with unshaped text.
    ShapingMode shaping = ShapingMode::Shaped;

    // Called once a frame before drawing.
    void beginFrame();
    // The layout of `text` in a rectangle of `size` (box coordinates from its bottom-left corner).
    const LaidOutText& layout(std::string_view text, Vec2 size, const TextStyle& style);
    // Draws `text` in `frame`, coloured `style.color`; returns its layout.
    const LaidOutText& draw(Gl2dPainter& painter, const ScreenFrame& frame, std::string_view text, const TextStyle& style);
    // The screen point of box point `p` of `frame` (for carets and the like).
    static Vec2 toScreen(const ScreenFrame& frame, Vec2 p);

    // The fonts and the glyph atlas it draws with.
    FontLibrary& fonts() { return fonts_; }
    GlyphAtlas& atlas() { return atlas_; }

private:
    FontLibrary fonts_;
    GlyphAtlas atlas_;
    std::map<std::string, LaidOutText> layouts_;
};

}  // namespace arbook
