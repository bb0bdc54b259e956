// Renders small known scenes through the real window backend and reads pixels back. Without a GL
// context (no display and no offscreen EGL) the tests are skipped with the reason.

#include <gtest/gtest.h>

#include "GlDriverLeaks.h"
#include "backends/sdl/DesktopDisplay.h"
#include "platform/App.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Renderer.h"
#include "platform/physics/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace arbook {
namespace {

constexpr int kSize = 64;
const Color kRed{1, 0, 0, 1};

class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.settings().set("screen.width", std::to_string(kSize));
        app.settings().set("screen.height", std::to_string(kSize));
        std::string error;
        display = DesktopDisplay::install(app, false, error);
        if (!display) GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
        pinGlLibraries();
    }

    // A camera at z = -5 looking along +Z at the origin, drawing the layers of `mask`.
    Camera& addCamera(const char* name, int mask, float depth) {
        Node& n = app.createNode(name);
        n.setPosition({0, 0, -5});
        auto& camera = n.addComponent<Camera>();
        camera.cullingMask = mask;
        camera.depth = depth;
        return camera;
    }
    // A unit cube at the origin on `layer`, drawn in `color`.
    Renderer& addCube(int layer, Color color) {
        Node& n = app.createNode("Cube");
        n.setLayer(layer);
        auto& r = n.addComponent<Renderer>();
        r.setColor(color);
        return r;
    }
    RgbaPixel frameCentre() {
        app.tick(1.0 / 60);
        const RgbaImage shot = display->screenshot();
        EXPECT_EQ(shot.width, kSize);
        EXPECT_EQ(shot.height, kSize);
        if (shot.empty()) return {};
        return shot.atScreen(kSize / 2, kSize / 2);
    }

    App app;
    DesktopDisplay* display = nullptr;
};

const RgbaPixel kRedPixel{255, 0, 0, 255};
const RgbaPixel kBlackPixel{0, 0, 0, 255};

TEST_F(GlRendererTest, RedCubeOnLayerZeroIsDrawnByTheMarkerCameraAtTheCentre) {
    addCamera("MarkerCamera", 1 << 0, 0);
    addCube(0, kRed);
    EXPECT_EQ(frameCentre(), kRedPixel);
    // The corner lies outside the cube: the background shows there.
    EXPECT_EQ(display->screenshot().atScreen(0, 0), kBlackPixel);
}

TEST_F(GlRendererTest, NothingButTheBackgroundWithoutCameras) {
    addCube(0, kRed);
    EXPECT_EQ(frameCentre(), kBlackPixel);
}

TEST_F(GlRendererTest, CubeOnLayerEightIsDrawnOnlyByACameraWhoseMaskHasIt) {
    const struct {
        const char* name;
        int markerMask;
        int lockMask;  // 0: no lock camera
        bool drawn;
    } cases[] = {
        {"marker camera alone", 1 << 0, 0, false},
        {"lock camera with layer 8", 1 << 0, 1 << 8, true},
        {"lock camera without layer 8", 1 << 0, 1 << 9, false},
        {"a mask of every layer", -1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (Node* root : app.roots()) root->setActive(false);
        addCamera("MarkerCamera", c.markerMask, 0);
        if (c.lockMask) addCamera("LockCamera", c.lockMask, 1);
        addCube(8, kRed);
        EXPECT_EQ(frameCentre(), c.drawn ? kRedPixel : kBlackPixel);
    }
}

TEST_F(GlRendererTest, SwitchedOffRendererIsNotDrawn) {
    addCamera("MarkerCamera", -1, 0);
    addCube(0, kRed).setEnabled(false);
    EXPECT_EQ(frameCentre(), kBlackPixel);
}

TEST_F(GlRendererTest, CamerasDrawInDepthOrderTheLaterOnTop) {
    // Each camera sees a cube of its own layer; the camera of higher depth draws last, over the
    // other one, even though its cube lies farther away.
    addCamera("Top", 1 << 1, 5);
    addCamera("Bottom", 1 << 0, 0);
    addCube(0, {0, 1, 0, 1});
    addCube(1, {0, 0, 1, 1}).node().setPosition({0, 0, 2});
    EXPECT_EQ(frameCentre(), (RgbaPixel{0, 0, 255, 255}));
}

TEST_F(GlRendererTest, BoxColliderGivesTheDrawnBoxItsSize) {
    addCamera("MarkerCamera", -1, 0);
    Renderer& r = addCube(0, kRed);
    // A flat, wide box: it covers the left edge of the screen at mid height but not the top centre.
    r.node().addComponent<BoxCollider>().size = {20, 0.2f, 1};
    const RgbaPixel centre = frameCentre();
    const RgbaImage shot = display->screenshot();
    EXPECT_EQ(centre, kRedPixel);
    EXPECT_EQ(shot.atScreen(0, kSize / 2), kRedPixel);
    EXPECT_EQ(shot.atScreen(kSize / 2, kSize - 4), kBlackPixel);
}

TEST_F(GlRendererTest, UiImageRectangleHasItsColourOnTopOfTheScene) {
    addCamera("MarkerCamera", -1, 0);
    addCube(0, kRed);
    Node& canvas = app.createNode("Canvas");
    canvas.addComponent<Canvas>();
    Node& panel = app.createNode("Panel", &canvas);
    auto& rect = panel.addComponent<RectTransform>();
    rect.size = {16, 16};
    rect.anchoredPosition = {-16, 0};  // centre at (16, 32): left of the middle
    panel.addComponent<Image>().color = {0, 0, 1, 1};
    Node& faded = app.createNode("Faded", &canvas);
    faded.addComponent<RectTransform>().size = {8, 8};  // over the centre, on the cube
    faded.addComponent<Image>().color = {0, 1, 0, 1};
    faded.addComponent<CanvasGroup>().alpha = 0;

    EXPECT_EQ(frameCentre(), kRedPixel);  // a group of alpha 0 hides its image
    const RgbaImage shot = display->screenshot();
    EXPECT_EQ(shot.atScreen(16, 32), (RgbaPixel{0, 0, 255, 255}));
    EXPECT_EQ(shot.atScreen(9, 32), (RgbaPixel{0, 0, 255, 255}));
    EXPECT_EQ(shot.atScreen(6, 32), kBlackPixel);  // just outside its left edge
}

TEST_F(GlRendererTest, WindowResizeBecomesTheScreenSize) {
    display->window().resize(80, 48);
    for (int i = 0; i < 3 && Screen::of(app).width() != 80; ++i) app.tick(1.0 / 60);
    EXPECT_EQ(Screen::of(app).width(), display->window().drawableWidth());
    EXPECT_EQ(Screen::of(app).height(), display->window().drawableHeight());
    EXPECT_EQ(display->screenshot().width, Screen::of(app).width());
}

}  // namespace
}  // namespace arbook
