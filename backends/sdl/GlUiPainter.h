#pragma once
// Rasterises display lists (platform/ui/DisplayList.h) with OpenGL: quads, pictures of the book (PNG
// sprites), shaped text runs (HarfBuzz, FreeType) and clip rectangles (the scissor). What the UI and
// the immediate-mode GUI look like is decided by the platform (UiDrawing.h, GuiDrawing.h); this only
// draws what the list says, in its order.
//
// Needs a current GL 3.3 core context for its whole life; GlRenderer owns one and calls paint()
// after the cameras, with depth testing off, into the target being drawn. The immediate-mode GUI
// (GlGui) draws later in the frame with the same painter and fonts, into the same target, which
// paint() records in the app's GlUiTarget service when there is one.

#include <memory>
#include <string>

#include "platform/Math.h"

namespace arbook {

class App;
class DisplayList;
class Gl2dPainter;
class Settings;
class SpriteCache;
class TextDrawer;
class GlUiPainter;

// Where the UI was drawn in the current frame, for what draws over it later in the frame.
struct GlUiTarget {
    std::weak_ptr<GlUiPainter*> painter;  // expires with the painter
    unsigned framebuffer = 0;
    int width = 0, height = 0;
};

class GlUiPainter {
public:
    // nullptr with `error` set when the shaders do not build on this context.
    static std::unique_ptr<GlUiPainter> create(std::string& error);
    ~GlUiPainter();
    GlUiPainter(const GlUiPainter&) = delete;
    GlUiPainter& operator=(const GlUiPainter&) = delete;

    // Draws `app`'s UI (uiDisplayList) into the bound target of `width` by `height` pixels (y up
    // from the bottom).
    void paint(App& app, int width, int height);
    // Draws `list` into the bound target of `width` by `height` pixels; book files (pictures, fonts)
    // are found through `settings`.
    void draw(const Settings& settings, const DisplayList& list, int width, int height);

    // What draws quads and text.
    Gl2dPainter& painter() { return *painter_; }
    TextDrawer& text() { return *text_; }
    SpriteCache& sprites() { return *sprites_; }

private:
    GlUiPainter() = default;
    void rasterise(const Settings& settings, const DisplayList& list);

    std::unique_ptr<Gl2dPainter> painter_;
    std::unique_ptr<TextDrawer> text_;
    std::unique_ptr<SpriteCache> sprites_;
    // Errors of fonts and sprites go to the log of the app being painted.
    std::shared_ptr<App*> errorSink_ = std::make_shared<App*>(nullptr);
    // Expires with the painter: the GUI holds a weak copy so that it never draws with a gone painter.
    std::shared_ptr<GlUiPainter*> self_;
};

}  // namespace arbook
