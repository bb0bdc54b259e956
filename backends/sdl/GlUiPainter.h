#pragma once
// Draws the UI of an app over the 3D scene, in UiTree's drawing order: every switched-on Image as
// its rectangle in its colour, its opacity multiplied by the CanvasGroups above it.
//
// Needs a current GL 3.3 core context for its whole life; GlRenderer owns one and calls paint()
// after the cameras, with depth testing off, into the target being drawn.

#include <memory>
#include <string>

#include "platform/Math.h"

namespace arbook {

class App;
class GlProgram;

class GlUiPainter {
public:
    // nullptr with `error` set when the shaders do not build on this context.
    static std::unique_ptr<GlUiPainter> create(std::string& error);
    ~GlUiPainter();
    GlUiPainter(const GlUiPainter&) = delete;
    GlUiPainter& operator=(const GlUiPainter&) = delete;

    // Draws `app`'s UI into the bound target of `width` by `height` pixels (y up from the bottom).
    void paint(App& app, int width, int height);

private:
    GlUiPainter() = default;
    void drawQuad(const Mat4& pixels, const Vec2 corners[4], const Color& color);

    std::unique_ptr<GlProgram> program_;
    int mvpLocation_ = -1, colorLocation_ = -1;
    unsigned quadVao_ = 0, quadVbo_ = 0;
};

}  // namespace arbook
