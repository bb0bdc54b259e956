#pragma once
// Draws an app's scene with OpenGL into an offscreen target of the Screen's size:
// 1. the camera picture, when a CameraFeed service has one: the whole screen, aspect filled
//    (centred and cropped, never stretched), through a shader of its own with no light, blending or
//    depth; its texture is replaced in place only when a new picture arrives. On software GL the
//    target and the picture are BGRA and the picture is drawn with the depth buffer detached, which
//    llvmpipe draws with SIMD code of its own (docs/rendering.md). Without a picture the frame is
//    cleared to the background colour;
// 3. every camera that is on, in draw order (Cameras::inDrawOrder), starts from cleared depth
//    and draws the renderers and lines of the layers in its culling mask (depth is cleared only
//    before a camera's first draw, and only when something wrote it). A Renderer draws its MeshFilter's
//    glTF model, or a box when it has none (or the model cannot be loaded): the node's BoxCollider
//    box, else a unit cube around the node. Its material colour tints the shape; the picture is
//    the node's VideoPlayer frame when it shows one, else the material's texture, else the
//    model's own. A box is lit by one light shining along the camera's view plus ambient light,
//    both of its sides alike. A model is drawn with its metallic-roughness materials
//    (docs/rendering.md): a key light from over the camera's shoulder plus ambient light, back
//    faces culled unless the material is double-sided, masked parts cut at their cutoff, see-through
//    (BLEND) parts drawn after the camera's other draws, farthest first; skinned parts follow their
//    joints, and a MeshFilter playing one of the file's animations poses the model with it.
//    A LineRenderer draws a camera-facing band through its points;
// 3. with multisampling (setting "render.samples"), the scene is resolved into the frame here;
// 4. the UI on top (GlUiPainter).
// The target can then be copied to a window and read back as a picture. A frame can also be drawn
// straight into a window's own framebuffer (renderIntoWindow), which saves the copy, a full-screen
// pass on software GL, but cannot be read back after the window has shown it.
//
// Needs a current GL 3.3 core context for its whole life; uses only what OpenGL ES 3.0 has as well.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/RgbaImage.h"
#include "backends/sdl/render/GlTexture.h"
#include "platform/Math.h"

namespace arbook {

class App;
class AssetCache;
class Camera;
class GlMesh;
class GlProgram;
class GlUiPainter;
struct GlModelPart;
class LineRenderer;
class Renderer;
class VideoStream;
struct PixelFrame;

// A part of a picture, in texels: column, row, size.
struct TexelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const TexelRect&) const = default;
};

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
    // Draws one frame of `app` straight into the window's framebuffer of `width` by `height`
    // pixels when that is the Screen's size and has a depth buffer (true); else into the target,
    // as render() (false: the target is then to be copied to the window).
    bool renderIntoWindow(App& app, int width, int height);
    // Copies the target to the default framebuffer of `width` by `height` pixels, scaled to fit.
    void blitToWindow(int width, int height);
    // The last frame drawn, rows from the top, after every GL command before it has finished;
    // empty before the first render and when the last frame went into the window.
    RgbaImage readPixels() const;
    // Whether the last frame went straight into the window (see renderIntoWindow).
    bool drewIntoWindow() const { return intoWindow_; }
    // Size of the last frame (the Screen's size at the last render).
    int width() const { return frameWidth_; }
    int height() const { return frameHeight_; }

private:
    // A texture that follows a moving picture, re-uploaded when the picture's serial changes.
    struct LiveTexture {
        std::unique_ptr<GlTexture> texture;
        std::uint64_t serial = 0;
        TexelRect part;     // of the picture held
        std::string file;   // the file shown: a new stream in a freed one's place is told apart
        bool used = false;  // drawn this frame; unused ones are dropped after it
    };

    // A model part waiting to be drawn after the camera's other draws (see-through, farthest first).
    struct Deferred {
        const GlModelPart* part = nullptr;
        Mat4 model{1.0f};
        std::vector<Mat4> joints;
        Color tint{1, 1, 1, 1};
        const GlTexture* picture = nullptr;
        float depth = 0;  // along the view, to the part's centre
    };
    // The per-camera uniforms of the scene shader.
    struct View {
        Mat4 viewProjection{1.0f};
        Vec3 eye{0, 0, 0}, direction{0, 0, 1};
        bool orthographic = false;
    };

    GlRenderer();
    bool resizeTarget(int width, int height);
    // Makes the multisampled scene target of `samples` samples at the frame's size; false when the
    // driver cannot (the scene is then drawn without multisampling).
    bool resizeMultisample(int width, int height, int samples);
    // Draws the frame into `framebuffer` (already sized to the Screen).
    void drawFrame(App& app, unsigned framebuffer);
    // Whether the window's framebuffer has a depth buffer (asked once: it does not change).
    bool windowHasDepth();
    // The camera feed's picture when there is one to draw, else nullptr.
    static const PixelFrame* cameraPicture(App& app);
    // Draws the camera picture over the whole frame being drawn into `framebuffer`; false when there
    // is none to draw.
    bool drawBackground(App& app, unsigned framebuffer);
    void drawCamera(App& app, const Camera& camera);
    void drawRenderer(App& app, const View& view, const Renderer& renderer);
    void drawLine(const Mat4& viewProjection, const Camera& camera, const LineRenderer& line);
    // Draws one model part with its material; `joints` are its skin's matrices (empty: not skinned).
    void drawPart(const View& view, const GlModelPart& part, const Mat4& model, const std::vector<Mat4>& joints,
                  const Color& rendererColor, const GlTexture* picture);
    void setBlending(bool blend);
    // Before each draw of a camera: clears depth before its first one, unless it is clear already.
    void prepareDepth();
    // Sets the per-draw uniforms; `texture` may be null (untextured).
    void setDraw(const Mat4& viewProjection, const Mat4& model, const Color& color, const GlTexture* texture, bool lit);
    // The texture showing `part` of `frame` of `source` (playing `file`), uploaded only when the
    // frame's serial, the part or the file differs from the last one; made with `storage` the first
    // time. An empty part is the whole frame.
    GlTexture* liveTexture(const void* source, const std::string& file, const PixelFrame& frame,
                           GlTexture::Storage storage, TexelRect part = {});

    std::unique_ptr<GlProgram> program_, backgroundProgram_;
    struct Locations;
    std::unique_ptr<Locations> at_;  // uniform locations of the scene shader
    int cropLocation_ = -1;          // of the background shader
    unsigned emptyVertexArray_ = 0;  // the background makes its corners from the vertex number
    unsigned jointBuffer_ = 0;       // uniform buffer of a skinned draw's joint matrices
    std::vector<Deferred> deferred_;
    std::unique_ptr<GlMesh> cube_, lineBand_;
    std::unique_ptr<AssetCache> assets_;
    std::map<const void*, LiveTexture> liveTextures_;  // by video stream or camera feed
    std::unique_ptr<GlUiPainter> uiPainter_;
    unsigned framebuffer_ = 0, colorBuffer_ = 0, colorTexture_ = 0, depthBuffer_ = 0;
    unsigned colorOnlyFramebuffer_ = 0;  // the target's colour without its depth
    bool colorOnlyComplete_ = false;
    unsigned msFramebuffer_ = 0, msColorBuffer_ = 0, msDepthBuffer_ = 0;
    int msWidth_ = 0, msHeight_ = 0, msSamples_ = 0;
    bool msComplete_ = false;
    bool softwareGl_ = false;  // the driver rasterizes on the CPU (llvmpipe and the like)
    // The target's colour is a BGRA texture, and so is the camera picture (software GL on desktop
    // OpenGL, where that layout has the driver's fast paths); else both are RGBA.
    bool bgraTarget_ = false;
    bool targetComplete_ = false;
    bool depthDirty_ = false;        // depth may hold values since its last clear
    bool cameraDepthReady_ = false;  // the camera drawing now has its depth cleared
    bool blending_ = true;     // GL_BLEND as last set while drawing the scene
    bool culling_ = false;     // GL_CULL_FACE as last set
    unsigned frontFace_ = 0;   // GL_FRONT_FACE as last set (0: not yet)
    bool intoWindow_ = false;  // the last frame went into the window, not the target
    int windowDepth_ = -1;     // depth bits of the window's framebuffer; -1: not asked yet
    int width_ = 0, height_ = 0;            // of the target's storage
    int frameWidth_ = 0, frameHeight_ = 0;  // of the frame being (or last) drawn
};

}  // namespace arbook
