/*
 * Turns recorded GUI calls into draw commands, one helper per kind, all appending to a single list
 * in call order. Each helper flips y from top-down GUI pixels to bottom-up screen pixels. The
 * style's colour tints buttons and texts, while lines keep the colour they were given.
 */
#include "platform/gui/GuiDrawing.h"

#include <algorithm>
#include <cmath>

namespace arbook {

namespace {

const Color kButtonFace{0.22f, 0.22f, 0.22f, 0.85f};
const Color kButtonEdge{0.55f, 0.55f, 0.55f, 0.9f};
const Color kText{1, 1, 1, 1};

// Only the tint is clamped, so it can darken or fade the base but not brighten it: a tint of 2
// acts as 1, and face alpha 0.85 under tint alpha 0.5 gives 0.425.
Color tinted(const Color& base, const Color& tint) {
    auto c01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {base.r * c01(tint.r), base.g * c01(tint.g), base.b * c01(tint.b), base.a * c01(tint.a)};
}

// The screen frame of a GUI rectangle (GUI pixels from the top-left, y down).
ScreenFrame frameOf(const GuiRect& r, float height) {
    ScreenFrame f;
    f.size = {std::max(r.width, 0.0f), std::max(r.height, 0.0f)};
    f.pivot = {0, 0};
    // The origin is the lower-left corner, so the height is subtracted too: y 20 and height 50 on
    // a screen 600 high give 530. Negative sizes became 0 above.
    f.origin = {r.x, height - r.y - f.size.y};
    return f;
}

DrawCommand textRun(const GuiCommand& c, const ScreenFrame& frame, int size, HorizontalAlign h, VerticalAlign v) {
    DrawCommand run;
    run.kind = DrawCommand::Kind::Text;
    run.frame = frame;
    run.text = c.text;
    run.font = c.style.font;
    run.fontSize = size;
    run.color = tinted(kText, c.style.color);
    run.horizontal = h;
    run.vertical = v;
    return run;
}

void addButton(DisplayList& out, const GuiCommand& c, float height) {
    const ScreenFrame f = frameOf(c.rect, height);
    out.add(DrawCommand::quad(nullptr, f.corners(), tinted(kButtonEdge, c.style.color)));
    ScreenFrame inner = f;
    // Moving in by one and shrinking by two leaves a one-pixel edge on all four sides.
    inner.origin = f.origin + Vec2{1, 1};
    inner.size = {std::max(f.size.x - 2, 0.0f), std::max(f.size.y - 2, 0.0f)};
    out.add(DrawCommand::quad(nullptr, inner.corners(), tinted(kButtonFace, c.style.color)));
    const int size = c.style.buttonFontSize > 0 ? c.style.buttonFontSize : kGuiDefaultButtonFontSize;
    out.add(textRun(c, f, size, HorizontalAlign::Center, VerticalAlign::Middle));
}

void addLabel(DisplayList& out, const GuiCommand& c, float height) {
    const int size = c.style.labelFontSize > 0 ? c.style.labelFontSize : kGuiDefaultLabelFontSize;
    out.add(textRun(c, frameOf(c.rect, height), size, HorizontalAlign::Left, VerticalAlign::Top));
}

void addLine(DisplayList& out, const GuiCommand& c, float height) {
    const Vec2 a{c.from.x, height - c.from.y};
    const Vec2 b{c.to.x, height - c.to.y};
    const Vec2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Returns before the division by length below. The negated test also rejects a NaN width.
    if (length <= 0 || !(c.lineWidth > 0)) return;
    const Vec2 n = Vec2{-d.y, d.x} / length;  // unit normal
    const float half = c.lineWidth * 0.5f;
    const Color solid = c.lineColor;
    if (!c.antiAlias) {
        out.add(DrawCommand::quad(nullptr, {a - n * half, b - n * half, b + n * half, a + n * half}, solid));
        return;
    }
    // Width 4 gives half 2, core 1.5 and outer 2.5, so the fade is centred on the true edge. At
    // width 1 or less the core is 0 and only the two fades cover any area.
    const float core = std::max(half - 0.5f, 0.0f);
    Color clear = solid;
    clear.a = 0;
    out.add(DrawCommand::quad(nullptr, {a - n * core, b - n * core, b + n * core, a + n * core}, solid));
    const float outer = core + 1;
    // Colours follow the corner order, solid on the core side and clear outside. The second strip
    // lists its outer corners first, which keeps the same winding.
    out.add(DrawCommand::quad(nullptr, {a + n * core, b + n * core, b + n * outer, a + n * outer}, {solid, solid, clear, clear}));
    out.add(DrawCommand::quad(nullptr, {a - n * outer, b - n * outer, b - n * core, a - n * core}, {clear, clear, solid, solid}));
}

}  // namespace

DisplayList guiDisplayList(const std::vector<GuiCommand>& calls, float screenHeight) {
    DisplayList out;
    for (const GuiCommand& c : calls) {
        switch (c.kind) {
            case GuiCommand::Kind::Button: addButton(out, c, screenHeight); break;
            case GuiCommand::Kind::Label: addLabel(out, c, screenHeight); break;
            case GuiCommand::Kind::Line: addLine(out, c, screenHeight); break;
        }
    }
    return out;
}

}  // namespace arbook
