/*
 * Walks a display list once, in order, and turns its commands into quads, text and clip changes on
 * one shared 2D painter. A frame of the UI enters through paint(), which aims error reports at the
 * app, publishes the bound target and starts the text drawer's frame before handing the app's list
 * to draw(). draw() does none of that preparation itself: it only brackets the walk with the
 * painter's begin and end.
 */
#include "backends/sdl/GlUiPainter.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "backends/sdl/GlHeaders.h"
#include "backends/sdl/text/AssetFiles.h"
#include "backends/sdl/text/Gl2dPainter.h"
#include "backends/sdl/text/SpriteCache.h"
#include "backends/sdl/text/TextDrawer.h"
#include "platform/App.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/UiDrawing.h"

namespace arbook {

namespace {

// The run's own font comes first when its file is found, then the UI font from the settings, so
// the list has an entry even for a run whose font is missing.
TextStyle styleOf(const Settings& settings, const DrawCommand& run) {
    TextStyle s;
    if (auto file = bookAssetFile(settings, run.font.path)) s.fonts.push_back(file->string());
    s.fonts.push_back(uiFontSetting(settings));
    s.size = run.fontSize;
    s.color = run.color;
    s.horizontal = run.horizontal;
    s.vertical = run.vertical;
    s.wrap = run.wrap;
    return s;
}

// The corners of box rectangle `min`..`max` (pixels from the frame's bottom-left corner) on screen.
std::array<Vec2, 4> boxCorners(const ScreenFrame& f, Vec2 min, Vec2 max) {
    return {TextDrawer::toScreen(f, min), TextDrawer::toScreen(f, {max.x, min.y}), TextDrawer::toScreen(f, max),
            TextDrawer::toScreen(f, {min.x, max.y})};
}

// The caret after the end of the last line of `laid`.
void drawCaret(Gl2dPainter& painter, const ScreenFrame& frame, const LaidOutText& laid, const DrawCaret& caret) {
    if (laid.lines.empty()) return;
    const TextLine& line = laid.lines.back();
    const float x = line.left + line.width + caret.gap;
    // What the line height leaves under the ascender: height 24 and ascender 18 give a caret from
    // 6 below the baseline to 18 above it. The clamp keeps the bottom from rising above the
    // baseline when the ascender is the larger.
    const float below = std::max(laid.lineHeight - laid.ascender, 0.0f);
    painter.quad(boxCorners(frame, {x, line.baseline - below}, {x + caret.width, line.baseline + laid.ascender}), caret.color);
}

// Only the innermost rectangle counts. It is not intersected with the ones below it, so a nested
// clip must be pushed already cut to its parent if it is to stay inside.
std::optional<ClipRect> toClip(const std::vector<DrawClip>& stack) {
    if (stack.empty()) return std::nullopt;
    return ClipRect{stack.back().min, stack.back().max};
}

}  // namespace

std::unique_ptr<GlUiPainter> GlUiPainter::create(std::string& error) {
    std::unique_ptr<GlUiPainter> p(new GlUiPainter());
    p->painter_ = Gl2dPainter::create(error);
    if (!p->painter_) {
        error = "UI: " + error;
        return nullptr;
    }
    // The callback holds the shared slot, not the painter, so it sees whichever app paint() stores
    // there later. Until the first paint the slot is null and errors are dropped.
    auto sink = p->errorSink_;
    auto report = [sink](const std::string& e) {
        if (*sink) (*sink)->log().error(e);
    };
    p->text_ = std::make_unique<TextDrawer>(report);
    p->sprites_ = std::make_unique<SpriteCache>(report);
    p->self_ = std::make_shared<GlUiPainter*>(p.get());
    return p;
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
GlUiPainter::~GlUiPainter() = default;

void GlUiPainter::paint(App& app, int width, int height) {
    *errorSink_ = &app;
    // Asked from GL because the frame may be going into the offscreen target or straight into a
    // window.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // What draws later in the frame (the GUI) draws over what is painted here, into the same target.
    if (auto* later = app.services().find<GlUiTarget>()) *later = {self_, static_cast<unsigned>(target), width, height};
    text_->beginFrame();
    draw(app.settings(), uiDisplayList(app), width, height);
}

void GlUiPainter::draw(const Settings& settings, const DisplayList& list, int width, int height) {
    painter_->begin(width, height);
    rasterise(settings, list);
    painter_->end();
}

void GlUiPainter::rasterise(const Settings& settings, const DisplayList& list) {
    std::vector<DrawClip> clips;
    painter_->setClip(std::nullopt);
    for (const DrawCommand& c : list.commands) {
        switch (c.kind) {
            case DrawCommand::Kind::Quad: painter_->quad(c.corners, c.colors); break;
            case DrawCommand::Kind::Picture: {
                const auto file = bookAssetFile(settings, c.picture.path);
                // A file that is not found and a sprite without a texture both give 0, and the
                // picture's place is then filled with its plain colour.
                const unsigned texture = file ? sprites_->texture(*file) : 0;
                if (texture) {
                    painter_->quad(c.corners, c.color, Gl2dPainter::Fill::Texture, texture, c.uv);
                } else {
                    painter_->quad(c.corners, c.color);
                }
                break;
            }
            case DrawCommand::Kind::Text: {
                const LaidOutText& laid = text_->draw(*painter_, c.frame, c.text, styleOf(settings, c));
                if (c.caret) drawCaret(*painter_, c.frame, laid, *c.caret);
                break;
            }
            case DrawCommand::Kind::PushClip:
                clips.push_back(c.clip);
                painter_->setClip(toClip(clips));
                break;
            case DrawCommand::Kind::PopClip:
                // After pushes A and B, one pop brings back A and the next removes clipping. A pop
                // too many is ignored.
                if (!clips.empty()) clips.pop_back();
                painter_->setClip(toClip(clips));
                break;
        }
    }
    painter_->setClip(std::nullopt);
}

}  // namespace arbook
