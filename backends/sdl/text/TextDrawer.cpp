/*
 * Keeps finished layouts between frames and turns each into one textured quad per visible glyph.
 * draw() takes the box size from the frame, fetches the layout in box coordinates, then maps every
 * glyph to the screen along the frame's own axes. beginFrame() has to run before the frame's
 * drawing, because it may empty both the atlas and the layouts. References returned by layout()
 * and draw() are therefore good only until the next beginFrame().
 */
#include "backends/sdl/text/TextDrawer.h"

#include <cmath>

#include "backends/sdl/text/Gl2dPainter.h"

namespace arbook {

namespace {
// Layouts kept between frames; past this the cache starts again (texts that change every frame).
constexpr std::size_t kMaxLayouts = 512;
}  // namespace

TextDrawer::TextDrawer(std::function<void(const std::string&)> onError) : fonts_(std::move(onError)) {}

void TextDrawer::beginFrame() {
    atlas_.beginFrame();
    // Checked only here, so the map may grow past the limit within a frame without invalidating
    // references in use.
    if (layouts_.size() > kMaxLayouts) layouts_.clear();
}

const LaidOutText& TextDrawer::layout(std::string_view text, Vec2 size, const TextStyle& style) {
    std::string key;
    // The key holds all that affects the layout; colour is left out, so recoloured text reuses its
    // entry. Size 14, wrapping, in a 200 by 40 box gives "14|1200.000000|40.000000|" after the
    // fonts. The text goes last, so nothing in it can pass for another field.
    for (const auto& f : style.fonts) key += f + '\n';
    key += std::to_string(style.size) + '|' + std::to_string(style.wrap) + std::to_string(size.x) + '|' + std::to_string(size.y) +
           '|' + std::to_string(static_cast<int>(style.horizontal)) + std::to_string(static_cast<int>(style.vertical)) +
           std::to_string(static_cast<int>(shaping)) + '|';
    key.append(text);
    if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
    TextLayoutOptions o;
    o.box = size;
    o.wrap = style.wrap;
    o.horizontal = style.horizontal;
    o.vertical = style.vertical;
    o.shaping = shaping;
    LaidOutText laid = layoutText(text, fonts_.chain(style.fonts, style.size), o);
    return layouts_.emplace(std::move(key), std::move(laid)).first->second;
}

Vec2 TextDrawer::toScreen(const ScreenFrame& frame, Vec2 p) { return frame.toScreen(frame.localMin() + p); }

const LaidOutText& TextDrawer::draw(Gl2dPainter& painter, const ScreenFrame& frame, std::string_view text, const TextStyle& style) {
    const LaidOutText& laid = layout(text, frame.localMax() - frame.localMin(), style);
    // Whole turns count as upright too: 0, 360 and -720 all leave a remainder of 0.
    const bool upright = std::fmod(std::fabs(frame.rotation), 360.0f) == 0.0f;
    const Vec2 right = frame.directionToScreen({1, 0});
    const Vec2 up = frame.directionToScreen({0, 1});
    for (const PlacedGlyph& g : laid.glyphs) {
        const AtlasGlyph* a = atlas_.glyph(*g.font, g.glyph);
        if (!a || a->width == 0) continue;
        Vec2 pen = toScreen(frame, g.position);
        // Unturned text sits on whole pixels, as FreeType rendered it: sharp, and the same every frame.
        if (upright) pen = {std::round(pen.x), std::round(pen.y)};
        const Vec2 tl = pen + right * static_cast<float>(a->left) + up * static_cast<float>(a->top);
        const Vec2 w = right * static_cast<float>(a->width);
        // Points down the glyph: a bitmap with top 12 and height 15 ends 3 pixels below the
        // baseline.
        const Vec2 h = up * static_cast<float>(-a->height);
        // Corners run bottom-left, bottom-right, top-right, top-left. The bottom ones take v1,
        // since v grows down the bitmap.
        painter.quad({tl + h, tl + h + w, tl + w, tl}, style.color, Gl2dPainter::Fill::Coverage, atlas_.texture(),
                     {Vec2{a->u0, a->v1}, Vec2{a->u1, a->v1}, Vec2{a->u1, a->v0}, Vec2{a->u0, a->v0}});
    }
    return laid;
}

}  // namespace arbook
