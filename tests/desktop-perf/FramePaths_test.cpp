// The cheap ways a frame is drawn give the same pixels as the plain way: straight into the window
// instead of the offscreen target, depth cleared only after a camera wrote some, no blending for
// opaque colours, a hidden window's frames kept without being shown. Skipped with the reason when
// no GL context can be had.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/sdl/DesktopDisplay.h"
#include "backends/sdl/GlHeaders.h"
#include "platform/App.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Renderer.h"
#include "platform/tracker/CameraFeed.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace arbook {
namespace {

constexpr int kSize = 48;

// An app with a display of kSize by kSize pixels.
struct Frame {
    App app;
    DesktopDisplay* display = nullptr;
    std::string error;

    explicit Frame(bool visible) {
        app.settings().set("screen.width", std::to_string(kSize));
        app.settings().set("screen.height", std::to_string(kSize));
        // A shown window would otherwise fit the display; these frames are of an exact size.
        display = DesktopDisplay::install(app, visible, error, WindowRequest{kSize, kSize, false});
    }
    // A camera at z = -5 looking along +Z, drawing the layers of `mask` after those of lower depth.
    void addCamera(int mask, float depth) {
        Node& n = app.createNode("Camera");
        n.setPosition({0, 0, -5});
        auto& camera = n.addComponent<Camera>();
        camera.cullingMask = mask;
        camera.depth = depth;
    }
    // A cube of `scale` at (x, 0, z) on `layer`, drawn in `color`.
    void addCube(int layer, float x, float z, float scale, Color color) {
        Node& n = app.createNode("Cube");
        n.setLayer(layer);
        n.setPosition({x, 0, z});
        n.setLocalScale({scale, scale, scale});
        n.addComponent<Renderer>().setColor(color);
    }
    // A UI rectangle of `size` pixels at the screen's centre.
    void addPanel(Vec2 size, Color color) {
        Node& canvas = app.createNode("Canvas");
        canvas.addComponent<Canvas>();
        Node& panel = app.createNode("Panel", &canvas);
        panel.addComponent<RectTransform>().size = size;
        panel.addComponent<Image>().color = color;
    }
    // Ticks one frame and reads it back.
    RgbaImage shot() {
        app.tick(1.0 / 60);
        return display->screenshot();
    }
};

// The window's back buffer (what renderIntoWindow drew, before any swap), rows from the top.
RgbaImage readWindow() {
    RgbaImage image{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * 4)};
    std::vector<std::uint8_t> bottomUp(image.bytes.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    for (int y = 0; y < kSize; ++y) {
        std::copy_n(bottomUp.begin() + (kSize - 1 - y) * kSize * 4, kSize * 4, image.bytes.begin() + y * kSize * 4);
    }
    return image;
}

bool near(const RgbaPixel& p, int r, int g, int b) {
    return std::abs(p.r - r) <= 1 && std::abs(p.g - g) <= 1 && std::abs(p.b - b) <= 1;
}

// A big near blue cube on layer 0 and a small far red one on layer 2, drawn by cameras with these
// masks in this order: red shows only where the depth the blue one wrote was cleared before it.
TEST(FramePaths, ALaterCameraDrawsOverTheDepthOfEveryEarlierOne) {
    const struct {
        const char* name;
        std::vector<int> masks;
        RgbaPixel centre;
    } cases[] = {
        {"one camera: depth sorts the cubes", {0b101}, {0, 0, 255, 255}},
        {"the later camera draws over", {0b001, 0b100}, {255, 0, 0, 255}},
        {"a camera that draws nothing between them", {0b001, 0b010, 0b100}, {255, 0, 0, 255}},
        {"a camera that draws nothing first", {0b010, 0b001, 0b100}, {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f(false);
        if (!f.display) GTEST_SKIP() << "no OpenGL 3.3 context here: " << f.error;
        float depth = 0;
        for (int mask : c.masks) f.addCamera(mask, depth++);
        f.addCube(0, 0, -2, 2, {0, 0, 1, 1});
        f.addCube(2, 0, 2, 0.5f, {1, 0, 0, 1});
        for (int frame = 0; frame < 2; ++frame) {  // the second frame starts from the first one's depth state
            const RgbaImage shot = f.shot();
            ASSERT_EQ(shot.width, kSize);
            EXPECT_EQ(shot.atScreen(kSize / 2, kSize / 2), c.centre) << "frame " << frame;
        }
    }
}

// Opaque green far behind, half-transparent red near in front of its middle, an opaque blue beside
// it drawn last: the see-through cube still blends after an opaque draw turned blending off.
TEST(FramePaths, OnlySeeThroughColoursBlend) {
    Frame f(false);
    if (!f.display) GTEST_SKIP() << "no OpenGL 3.3 context here: " << f.error;
    f.addCamera(1, 0);
    f.addCube(0, 0, 2, 6, {0, 1, 0, 1});
    f.addCube(0, 0, -2, 1, {1, 0, 0, 0.5f});
    f.addCube(0, 1, -2, 0.5f, {0, 0, 1, 1});
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        const RgbaImage shot = f.shot();
        ASSERT_EQ(shot.width, kSize);
        const RgbaPixel centre = shot.atScreen(kSize / 2, kSize / 2);
        EXPECT_TRUE(near(centre, 128, 128, 0)) << int(centre.r) << " " << int(centre.g) << " " << int(centre.b);
        EXPECT_EQ(shot.atScreen(kSize / 2, 4), (RgbaPixel{0, 255, 0, 255}));  // green alone
        // The blue cube's centre is right of the middle (the camera looks along +Z from -Z: +X is left).
        const RgbaPixel left = shot.atScreen(kSize / 2 - 12, kSize / 2);
        const RgbaPixel right = shot.atScreen(kSize / 2 + 12, kSize / 2);
        EXPECT_TRUE(left == (RgbaPixel{0, 0, 255, 255}) || right == (RgbaPixel{0, 0, 255, 255}));
    }
}

// The same scene drawn into the offscreen target and straight into the window: the same pixels.
TEST(FramePaths, AFrameDrawnIntoTheWindowMatchesTheTarget) {
    Frame f(false);
    if (!f.display) GTEST_SKIP() << "no OpenGL 3.3 context here: " << f.error;
    f.addCamera(-1, 0);
    f.addCube(0, 0, 2, 4, {0, 1, 0, 1});
    f.addCube(0, 0, -2, 1, {1, 0, 0, 0.5f});
    f.addPanel({10, 30}, {0, 0, 1, 0.5f});
    const RgbaImage target = f.shot();
    ASSERT_EQ(target.width, kSize);
    GlRenderer& renderer = f.display->renderer();
    if (!renderer.renderIntoWindow(f.app, kSize, kSize)) GTEST_SKIP() << "the window has no depth buffer";
    EXPECT_TRUE(renderer.drewIntoWindow());
    // What went into the window cannot be read back from the target: no stale picture.
    EXPECT_TRUE(f.display->screenshot().empty());
    const RgbaImage window = readWindow();
    int differing = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const RgbaPixel a = target.atScreen(x, y), b = window.atScreen(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;  // a window may have no alpha
        }
    }
    EXPECT_EQ(differing, 0);
    // A window of another size than the Screen's gets the target, to be copied and scaled.
    EXPECT_FALSE(renderer.renderIntoWindow(f.app, kSize * 2, kSize));
    EXPECT_FALSE(renderer.drewIntoWindow());
    EXPECT_EQ(f.display->screenshot().bytes, target.bytes);
}

// A camera picture with every channel different, of the window's own size.
class StripesFeed : public CameraFeed {
public:
    StripesFeed() : frame_{kSize, kSize, {}, 1} {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                frame_.rgba.insert(frame_.rgba.end(), {static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(200 - y * 3),
                                                       static_cast<std::uint8_t>(x < kSize / 2 ? 40 : 220), 255});
            }
        }
    }
    const PixelFrame& latestFrame() const override { return frame_; }
    RgbaPixel at(int x, int yFromTop) const {
        const std::uint8_t* p = frame_.rgba.data() + (static_cast<std::size_t>(yFromTop) * kSize + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    PixelFrame frame_;
};

// The camera picture may be drawn into the target and copied to the window (on software GL, where
// that is cheaper) or straight into the window: either way the window shows it pixel for pixel.
TEST(FramePaths, AFrameWithTheCameraPictureReachesTheWindowEitherWay) {
    Frame f(false);
    if (!f.display) GTEST_SKIP() << "no OpenGL 3.3 context here: " << f.error;
    const auto& feed = static_cast<const StripesFeed&>(f.app.services().provide<CameraFeed>(std::make_unique<StripesFeed>()));
    f.addCamera(-1, 0);
    f.app.tick(1.0 / 60);
    GlRenderer& renderer = f.display->renderer();
    if (!renderer.renderIntoWindow(f.app, kSize, kSize)) {
        EXPECT_FALSE(renderer.drewIntoWindow());
        EXPECT_EQ(f.display->screenshot().atScreen(3, 3), feed.at(3, kSize - 1 - 3));  // the target holds it
        renderer.blitToWindow(kSize, kSize);
    }
    const RgbaImage window = readWindow();
    int differing = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const RgbaPixel a = window.at(x, y), b = feed.at(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;  // a window may have no alpha
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(FramePaths, AHiddenWindowKeepsEveryFrameWithoutShowingIt) {
    Frame hidden(false);
    if (!hidden.display) GTEST_SKIP() << "no OpenGL 3.3 context here: " << hidden.error;
    hidden.addCamera(1, 0);
    hidden.addCube(0, 0, 0, 1, {1, 0, 0, 1});
    EXPECT_FALSE(hidden.display->presents());
    EXPECT_EQ(hidden.shot().atScreen(kSize / 2, kSize / 2), (RgbaPixel{255, 0, 0, 255}));
    EXPECT_FALSE(hidden.display->renderer().drewIntoWindow());
}

TEST(FramePaths, AShownWindowKeepsItsFramesWhenAskedTo) {
    Frame shown(true);
    if (!shown.display) GTEST_SKIP() << "no shown window here: " << shown.error;
    shown.addCamera(1, 0);
    shown.addCube(0, 0, 0, 1, {1, 0, 0, 1});
    EXPECT_TRUE(shown.display->presents());
    const RgbaImage direct = shown.shot();
    if (!shown.display->renderer().drewIntoWindow()) GTEST_SKIP() << "the window has no depth buffer";
    EXPECT_TRUE(direct.empty());
    shown.display->setReadBack(true);
    const RgbaImage kept = shown.shot();
    EXPECT_FALSE(shown.display->renderer().drewIntoWindow());
    ASSERT_EQ(kept.width, kSize);
    EXPECT_EQ(kept.atScreen(kSize / 2, kSize / 2), (RgbaPixel{255, 0, 0, 255}));
}

}  // namespace
}  // namespace arbook
