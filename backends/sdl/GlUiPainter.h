#pragma once
// Draws the UI of an app over the 3D scene, in UiTree's drawing order (parents before children,
// later siblings on top), each element's opacity multiplied by the CanvasGroups above it:
// - Image: its sprite (a PNG of the book) tinted by its colour, or without one a rectangle of its
//   colour; turned with its frame.
// - Text: shaped text (HarfBuzz, FreeType) in its colour, size, font and alignment, wrapped to the
//   rectangle.
// - Slider: a fill from its left end to the value and a handle at the value, over its own Image.
// - Dropdown: an arrow at its right end (caption and open list are Texts and Images of its own).
// - InputField: a caret after its text while it has the focus.
// Toggles' check marks and input fields' placeholders are nodes that the widgets show and hide.
// Everything inside a ScrollRect or PagedScrollView is clipped to the view's rectangle.
//
// Needs a current GL 3.3 core context for its whole life; GlRenderer owns one and calls paint()
// after the cameras, with depth testing off, into the target being drawn. The immediate-mode GUI
// (GlGui) draws later in the frame with the same painter and fonts, into the same target.

#include <memory>
#include <string>

#include "platform/Math.h"

namespace arbook {

class App;
class Gl2dPainter;
class InputField;
class SpriteCache;
class TextDrawer;
struct UiDrawItem;

class GlUiPainter {
public:
    // nullptr with `error` set when the shaders do not build on this context.
    static std::unique_ptr<GlUiPainter> create(std::string& error);
    ~GlUiPainter();
    GlUiPainter(const GlUiPainter&) = delete;
    GlUiPainter& operator=(const GlUiPainter&) = delete;

    // Draws `app`'s UI into the bound target of `width` by `height` pixels (y up from the bottom).
    void paint(App& app, int width, int height);

    // What draws quads and text: shared with the immediate-mode GUI.
    Gl2dPainter& painter() { return *painter_; }
    TextDrawer& text() { return *text_; }
    SpriteCache& sprites() { return *sprites_; }

private:
    GlUiPainter() = default;
    // Draws one element; `focused` is the input field that has the focus, if any.
    void paintItem(App& app, const UiDrawItem& item, const InputField* focused);

    std::unique_ptr<Gl2dPainter> painter_;
    std::unique_ptr<TextDrawer> text_;
    std::unique_ptr<SpriteCache> sprites_;
    // Errors of fonts and sprites go to the log of the app being painted.
    std::shared_ptr<App*> errorSink_ = std::make_shared<App*>(nullptr);
    // Expires with the painter: the GUI holds a weak copy so that it never draws with a gone painter.
    std::shared_ptr<GlUiPainter*> self_;
};

}  // namespace arbook
