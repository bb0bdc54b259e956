#pragma once
// Draws an app's scene with OpenGL into an offscreen target of the Screen's size:
// 1. clears to the background colour;
// 2. every camera that is on, in draw order (Cameras::inDrawOrder), clears depth and draws the
//    renderers of the layers in its culling mask: a Renderer is drawn as a box in its material's
//    colour, the node's BoxCollider box when it has one, else a unit cube around the node;
// 3. the UI on top (GlUiPainter).
// The target can then be copied to a window and read back as a picture.
//
// Needs a current GL 3.3 core context for its whole life.

#include <memory>
#include <string>

#include "platform/Math.h"
#include "backends/sdl/RgbaImage.h"

namespace arbook {

class App;
class Camera;
class GlProgram;
class GlUiPainter;

class GlRenderer {
public:
    // nullptr with `error` set when the shaders do not build on this context.
    static std::unique_ptr<GlRenderer> create(std::string& error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // What the screen shows where nothing is drawn.
    Color background{0, 0, 0, 1};

    // Draws one frame of `app` into the target, resizing it to the app's Screen first.
    void render(App& app);
    // Copies the target to the default framebuffer of `width` by `height` pixels, scaled to fit.
    void blitToWindow(int width, int height);
    // The last frame drawn, rows from the top; empty before the first render.
    RgbaImage readPixels() const;
    // Size of the target (the Screen's size at the last render).
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GlRenderer() = default;
    void resizeTarget(int width, int height);
    void drawCamera(App& app, const Camera& camera);
    void drawTriangles(const Mat4& mvp, const Color& color, unsigned vao, int vertexCount);

    std::unique_ptr<GlProgram> program_;
    int mvpLocation_ = -1, colorLocation_ = -1;
    unsigned cubeVao_ = 0, cubeVbo_ = 0;
    std::unique_ptr<GlUiPainter> uiPainter_;
    unsigned framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace arbook
