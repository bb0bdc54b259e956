#pragma once
// The immediate-mode GUI, used from onGui hooks (FramePhase::Gui). Each call draws at once and, for
// a button, tells whether it was clicked in this frame; nothing is kept between frames.
//
// The style (draw colour, skin font, font sizes) is frame state: a setting stays in force for every
// later call of the same frame, whichever component makes it, and the backend puts the defaults back
// at the start of each GUI frame (beginFrame). Coordinates are GUI pixels, origin top-left, y down.
//
// Backends derive from GuiRecorder (GuiRecorder.h), which keeps the calls and clicks buttons by the
// GUI's one rule, and call beginFrame() at the start of FramePhase::Gui.

#include <string>

#include "platform/FieldTraits.h"
#include "platform/Math.h"
#include "platform/gui/GuiRect.h"

namespace arbook {

// The style a GUI call draws with.
struct GuiStyle {
    Color color{1, 1, 1, 1};  // tints everything drawn after it; components outside 0..1 are clamped when drawn
    AssetPath font;           // the skin's font, a file of the book; empty: the backend's built-in font
    int buttonFontSize = 0;   // text size of buttons in pixels; 0: the font's default size
    int labelFontSize = 0;    // text size of labels in pixels; 0: the font's default size
    friend bool operator==(const GuiStyle&, const GuiStyle&) = default;
};

class Gui {
public:
    // A GUI with the default style.
    Gui() = default;
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;
    virtual ~Gui() = default;

    // --- style (frame state: each setting holds for the later calls of this frame) ---
    // The draw colour that tints buttons and labels.
    void setColor(const Color& color) { style_.color = color; }
    // The font of the current skin; an empty path gives the built-in font.
    void setSkinFont(const AssetPath& font) { style_.font = font; }
    // The text size of the skin's button style, in pixels (0: the font's default).
    void setButtonFontSize(int size) { style_.buttonFontSize = size; }
    // The text size of the skin's label style, in pixels (0: the font's default).
    void setLabelFontSize(int size) { style_.labelFontSize = size; }
    // The style the next call draws with.
    const GuiStyle& style() const { return style_; }

    // --- drawing ---
    // Draws a button with `text` centred in `rect`; true in the frame in which the user clicked it (a
    // press that went down and came up inside it).
    virtual bool button(const GuiRect& rect, const std::string& text) = 0;
    // Draws `text` in `rect`, from its top-left corner.
    virtual void label(const GuiRect& rect, const std::string& text) = 0;
    // Draws a line from `a` to `b`, `width` pixels wide, in `color` (not the draw colour), smoothed
    // when `antiAlias` is set.
    virtual void line(Vec2 a, Vec2 b, const Color& color, float width, bool antiAlias) = 0;

    // Starts a GUI frame: the default style comes back. Backends call it; components never do.
    virtual void beginFrame() { style_ = GuiStyle{}; }

private:
    GuiStyle style_;
};

}  // namespace arbook
