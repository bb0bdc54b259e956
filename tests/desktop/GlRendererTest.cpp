// Renders small known scenes through the real window backend and reads pixels back. Without a GL
// context (no display and no offscreen EGL) the tests are skipped with the reason.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "GlDriverLeaks.h"
#include "GltfFixture.h"
#include "backends/sdl/DesktopDisplay.h"
#include "backends/sdl/GlslVersion.h"
#include "backends/sdl/PngWriter.h"
#include "platform/App.h"
#include "platform/media/VideoBackend.h"
#include "platform/media/VideoPlayer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Camera.h"
#include "platform/physics/LineRenderer.h"
#include "platform/physics/MeshFilter.h"
#include "platform/physics/Renderer.h"
#include "platform/Screen.h"
#include "platform/tracker/CameraFeed.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace arbook {
namespace {

constexpr int kRenderSize = 64;
const Color kRed{1, 0, 0, 1};

class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.settings().set("screen.width", std::to_string(kRenderSize));
        app.settings().set("screen.height", std::to_string(kRenderSize));
        std::filesystem::create_directories(book);
        app.settings().set("book.dir", book.string());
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
        EXPECT_EQ(shot.width, kRenderSize);
        EXPECT_EQ(shot.height, kRenderSize);
        if (shot.empty()) return {};
        return shot.atScreen(kRenderSize / 2, kRenderSize / 2);
    }

    void TearDown() override { std::filesystem::remove_all(book); }

    App app;
    DesktopDisplay* display = nullptr;
    std::filesystem::path book = std::filesystem::temp_directory_path() / ("arbook-render-" + std::to_string(::getpid()));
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
    EXPECT_EQ(shot.atScreen(0, kRenderSize / 2), kRedPixel);
    EXPECT_EQ(shot.atScreen(kRenderSize / 2, kRenderSize - 4), kBlackPixel);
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

namespace arbook {
namespace {

using test::cubeMesh;
using test::gltfOf;
using test::quadMesh;
using test::writeText;

const RgbaPixel kBluePixel{0, 0, 255, 255};

// A model's face turned to the camera shows its colour within a few levels: the key light comes
// from a little above the camera and adds a faint highlight (boxes keep their exact colours).
constexpr int kLitTolerance = 12;
::testing::AssertionResult litNear(RgbaPixel actual, RgbaPixel expected) {
    const auto off = [](int a, int b) { return std::abs(a - b) > kLitTolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) || actual.a != expected.a) {
        return ::testing::AssertionFailure() << "pixel " << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
                                             << "," << int(actual.a) << " is not near " << int(expected.r) << ","
                                             << int(expected.g) << "," << int(expected.b) << "," << int(expected.a);
    }
    return ::testing::AssertionSuccess();
}

// A picture of `width` x `height` whose left half is `left` and right half `right`.
RgbaImage halves(int width, int height, RgbaPixel left, RgbaPixel right) {
    RgbaImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const RgbaPixel p = x < width / 2 ? left : right;
            image.bytes.insert(image.bytes.end(), {p.r, p.g, p.b, p.a});
        }
    }
    return image;
}

PixelFrame frameOf(const RgbaImage& image, std::uint64_t serial) { return {image.width, image.height, image.bytes, serial}; }

// A video that shows whatever picture the test puts in `frame`.
class PictureStream : public VideoStream {
public:
    explicit PictureStream(const PixelFrame& frame) : frame_(frame) {}
    bool canPlay() const override { return true; }
    void play() override {}
    void pause() override {}
    bool isPlaying() const override { return true; }
    double position() const override { return 0; }
    void seek(double) override {}
    double length() const override { return 1; }
    void setLoop(bool) override {}
    const PixelFrame* currentFrame() const override { return &frame_; }

private:
    const PixelFrame& frame_;
};

class PictureVideos : public VideoBackend {
public:
    PixelFrame frame;
    std::unique_ptr<VideoStream> open(const std::filesystem::path&, std::string&) override {
        return std::make_unique<PictureStream>(frame);
    }
};

class PictureFeed : public CameraFeed {
public:
    PixelFrame frame;
    const PixelFrame& latestFrame() const override { return frame; }
};

TEST_F(GlRendererTest, GltfCubeWithARedBaseColourFillsItsPixels) {
    writeText(book / "models/cube.gltf", gltfOf(cubeMesh(), {1, 0, 0, 1}).dump());
    addCamera("MarkerCamera", -1, 0);
    Renderer& r = addCube(0, {1, 1, 1, 1});
    r.node().addComponent<MeshFilter>().mesh = {"models/cube.gltf"};
    EXPECT_TRUE(litNear(frameCentre(), kRedPixel));
    const RgbaImage shot = display->screenshot();
    for (auto [x, y] : {std::pair{kRenderSize / 2 - 4, kRenderSize / 2 - 4}, {kRenderSize / 2 + 4, kRenderSize / 2 + 4}})
        EXPECT_TRUE(litNear(shot.atScreen(x, y), kRedPixel)) << x << "," << y;
    EXPECT_EQ(shot.atScreen(kRenderSize / 2 + 12, kRenderSize / 2), kBlackPixel);  // beside the cube
    // The material colour tints the model's own colour: no red in it leaves nothing.
    r.setColor({0, 1, 1, 1});
    EXPECT_TRUE(litNear(frameCentre(), kBlackPixel));
}

TEST_F(GlRendererTest, GltfNodeTransformMovesTheModel) {
    // The model's node stands 1.5 to the -X side: right of the centre for this camera.
    writeText(book / "moved.gltf", gltfOf(cubeMesh(), {1, 0, 0, 1}, {-1.5f, 0, 0}).dump());
    addCamera("MarkerCamera", -1, 0);
    addCube(0, {1, 1, 1, 1}).node().addComponent<MeshFilter>().mesh = {"moved.gltf"};
    EXPECT_EQ(frameCentre(), kBlackPixel);
    const RgbaImage shot = display->screenshot();
    EXPECT_TRUE(litNear(shot.atScreen(kRenderSize / 2 + 18, kRenderSize / 2), kRedPixel));  // the face turned to the camera
    // The side facing the screen centre is seen slanted: lit less, but still the model's red.
    const RgbaPixel side = shot.atScreen(kRenderSize / 2 + 10, kRenderSize / 2);
    EXPECT_GT(side.r, 40);
    EXPECT_LT(side.r, 200);
    EXPECT_LE(side.g, kLitTolerance);
}

TEST_F(GlRendererTest, BadModelIsAnErrorNamingTheFileAndTheBoxIsDrawn) {
    const std::string text = gltfOf(cubeMesh(), {0, 1, 0, 1}).dump();
    writeText(book / "broken.gltf", text.substr(0, text.size() / 3));
    addCamera("MarkerCamera", -1, 0);
    addCube(0, kRed).node().addComponent<MeshFilter>().mesh = {"broken.gltf"};
    EXPECT_EQ(frameCentre(), kRedPixel);  // the red box, not the green model
    EXPECT_TRUE(app.log().contains("broken.gltf", LogLevel::Error));
    // Reported once, not every frame.
    const std::uint64_t after = app.log().nextSeq();
    app.tick(1.0 / 60);
    EXPECT_FALSE(app.log().contains("broken.gltf", LogLevel::Error, after));
}

TEST_F(GlRendererTest, TexturedQuadShowsTheTexturesColoursWhereTheyLie) {
    std::string error;
    ASSERT_TRUE(writePng(book / "halves.png", halves(8, 8, kRedPixel, kBluePixel), error)) << error;
    writeText(book / "quad.gltf", gltfOf(quadMesh(), {1, 1, 1, 1}).dump());
    addCamera("MarkerCamera", -1, 0);
    Renderer& r = addCube(0, {1, 1, 1, 1});
    r.material.texture = {"halves.png"};
    r.node().addComponent<MeshFilter>().mesh = {"quad.gltf"};
    frameCentre();
    const RgbaImage shot = display->screenshot();
    EXPECT_TRUE(litNear(shot.atScreen(kRenderSize / 2 - 6, kRenderSize / 2), kRedPixel));
    EXPECT_TRUE(litNear(shot.atScreen(kRenderSize / 2 + 6, kRenderSize / 2), kBluePixel));
}

TEST_F(GlRendererTest, LineCoversAPixelOnItAndNotOneBesideIt) {
    Camera& camera = addCamera("MarkerCamera", -1, 0);
    Node& n = app.createNode("Rope");
    auto& line = n.addComponent<LineRenderer>();
    line.positions = {{2, 0, 0}, {-2, 0, 0}};  // across the screen at mid height
    line.width = 0.2f;
    line.color = {0, 1, 0, 1};
    const RgbaPixel green{0, 255, 0, 255};
    EXPECT_EQ(frameCentre(), green);
    EXPECT_EQ(display->screenshot().atScreen(kRenderSize / 2 + 10, kRenderSize / 2), green);
    EXPECT_EQ(display->screenshot().atScreen(kRenderSize / 2, kRenderSize / 2 + 8), kBlackPixel);
    // A camera without the line's layer does not draw it.
    n.setLayer(8);
    camera.cullingMask = 1 << 0;
    EXPECT_EQ(frameCentre(), kBlackPixel);
    camera.cullingMask = 1 << 8;
    EXPECT_EQ(frameCentre(), green);
}

TEST_F(GlRendererTest, CameraFeedIsTheBackgroundWhereNoObjectIs) {
    auto& feed = app.services().provide<CameraFeed>(std::make_unique<PictureFeed>());
    // A wide picture on the square screen: aspect filled, so its middle (blue | red) fills it.
    static_cast<PictureFeed&>(feed).frame = frameOf(halves(32, 8, kBluePixel, kRedPixel), 1);
    addCamera("MarkerCamera", -1, 0);
    addCube(0, {0, 1, 0, 1});
    EXPECT_EQ(frameCentre(), (RgbaPixel{0, 255, 0, 255}));  // the cube in front of the picture
    const RgbaImage shot = display->screenshot();
    EXPECT_EQ(shot.atScreen(2, kRenderSize / 2), kBluePixel);
    EXPECT_EQ(shot.atScreen(kRenderSize - 3, kRenderSize / 2), kRedPixel);
}

// The camera picture keeps every channel where it belongs, whatever order the GPU keeps texels in, and
// is drawn opaque: a picture of the screen's own size shows pixel for pixel; a smaller one is scaled up, each of its
// flat quarters keeping its colour exactly out to the screen's edges; a new picture replaces it.
TEST_F(GlRendererTest, CameraPictureShowsItsColoursPixelForPixelAndScaledUp) {
    auto& feed = static_cast<PictureFeed&>(app.services().provide<CameraFeed>(std::make_unique<PictureFeed>()));
    RgbaImage picture{kRenderSize, kRenderSize, {}};
    for (int y = 0; y < kRenderSize; ++y) {
        for (int x = 0; x < kRenderSize; ++x) {
            // Alpha varies too: the picture covers the scene's background whatever alpha it brings.
            picture.bytes.insert(picture.bytes.end(), {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                                                       static_cast<std::uint8_t>(255 - x * 2 - y),
                                                       static_cast<std::uint8_t>(128 + y)});
        }
    }
    feed.frame = frameOf(picture, 1);
    app.tick(1.0 / 60);
    RgbaImage shot = display->screenshot();
    ASSERT_EQ(shot.width, kRenderSize);
    ASSERT_EQ(shot.height, kRenderSize);
    int wrong = 0;
    for (int y = 0; y < kRenderSize; ++y) {
        for (int x = 0; x < kRenderSize; ++x) {
            RgbaPixel expected = picture.at(x, y);
            expected.a = 255;
            wrong += shot.at(x, y) == expected ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0) << "first pixel: " << int(shot.at(0, 0).r) << "," << int(shot.at(0, 0).g) << ","
                        << int(shot.at(0, 0).b);

    const RgbaPixel topLeft{200, 30, 90, 255}, topRight{20, 180, 60, 255}, bottomLeft{90, 40, 220, 255},
        bottomRight{250, 250, 10, 255};
    RgbaImage quarters{16, 16, {}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const RgbaPixel p = y < 8 ? (x < 8 ? topLeft : topRight) : (x < 8 ? bottomLeft : bottomRight);
            quarters.bytes.insert(quarters.bytes.end(), {p.r, p.g, p.b, p.a});
        }
    }
    feed.frame = frameOf(quarters, 2);
    app.tick(1.0 / 60);
    shot = display->screenshot();
    ASSERT_EQ(shot.width, kRenderSize);
    for (int y : {0, 12, 51, kRenderSize - 1}) {
        for (int x : {0, 12, 51, kRenderSize - 1}) {
            const RgbaPixel expected = y < kRenderSize / 2 ? (x < kRenderSize / 2 ? topLeft : topRight) : (x < kRenderSize / 2 ? bottomLeft : bottomRight);
            EXPECT_EQ(shot.at(x, y), expected) << "at " << x << "," << y << " (rows from the top)";
        }
    }
}

// Of a picture larger than the screen on one side, only the part shown goes to the GPU (with a
// texel around it); it still shows pixel for pixel, its bytes in either order, and a new picture of
// the same size replaces it.
TEST_F(GlRendererTest, TheShownPartOfALargerPictureShowsPixelForPixel) {
    auto& feed = static_cast<PictureFeed&>(app.services().provide<CameraFeed>(std::make_unique<PictureFeed>()));
    struct Case {
        const char* name;
        int width, height;
        PixelOrder order;
    };
    const Case cases[] = {
        {"wider, RGBA", kRenderSize + 40, kRenderSize, PixelOrder::Rgba},
        {"wider, BGRA", kRenderSize + 40, kRenderSize, PixelOrder::OpaqueBgra},
        {"taller, BGRA", kRenderSize, kRenderSize + 40, PixelOrder::OpaqueBgra},
        {"taller, RGBA", kRenderSize, kRenderSize + 40, PixelOrder::Rgba},
    };
    std::uint64_t serial = 0;
    for (const Case& c : cases) {
        for (int version = 0; version < 2; ++version) {
            // Every pixel its own colour, smooth across, so that a pixel off or a channel swapped shows.
            const auto colour = [version](int x, int y) {
                return RgbaPixel{static_cast<std::uint8_t>(2 * x + 40 * version), static_cast<std::uint8_t>(2 * y),
                                 static_cast<std::uint8_t>(250 - x - y - 30 * version), 255};
            };
            PixelFrame frame{c.width, c.height, {}, ++serial, c.order};
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const RgbaPixel p = colour(x, y);
                    if (c.order == PixelOrder::Rgba) {
                        frame.rgba.insert(frame.rgba.end(), {p.r, p.g, p.b, p.a});
                    } else {
                        frame.rgba.insert(frame.rgba.end(), {p.b, p.g, p.r, p.a});
                    }
                }
            }
            feed.frame = frame;
            app.tick(1.0 / 60);
            const RgbaImage shot = display->screenshot();
            ASSERT_EQ(shot.width, kRenderSize);
            ASSERT_EQ(shot.height, kRenderSize);
            const int dx = (c.width - kRenderSize) / 2, dy = (c.height - kRenderSize) / 2;
            int wrong = 0;
            for (int y = 0; y < kRenderSize; ++y) {
                for (int x = 0; x < kRenderSize; ++x) wrong += shot.at(x, y) == colour(x + dx, y + dy) ? 0 : 1;
            }
            EXPECT_EQ(wrong, 0) << c.name << ", picture " << version << ": top left " << int(shot.at(0, 0).r) << ","
                                << int(shot.at(0, 0).g) << "," << int(shot.at(0, 0).b) << " for " << int(colour(dx, dy).r)
                                << "," << int(colour(dx, dy).g) << "," << int(colour(dx, dy).b);
        }
    }

    // Scaled up as well: a picture 64 x 16 in flat columns of 8 texels, of which the middle 16 x 16
    // (texels 24 to 39) fill the screen, 4 pixels a texel: the two columns shown meet at the screen's
    // middle, and the outermost pixels blend in the texel beside the part shown, as filtering the
    // whole picture does (pixel 0 samples texel 24.125: 3/8 of texel 23, 5/8 of texel 24).
    const RgbaPixel columns[] = {{10, 10, 10, 255}, {30, 30, 30, 255}, {200, 20, 20, 255}, {20, 200, 40, 255},
                                 {30, 40, 220, 255}, {240, 200, 30, 255}, {90, 90, 90, 255}, {50, 50, 50, 255}};
    PixelFrame wide{64, 16, {}, ++serial, PixelOrder::OpaqueBgra};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            const RgbaPixel p = columns[x / 8];
            wide.rgba.insert(wide.rgba.end(), {p.b, p.g, p.r, p.a});
        }
    }
    feed.frame = wide;
    app.tick(1.0 / 60);
    const RgbaImage shot = display->screenshot();
    ASSERT_EQ(shot.width, kRenderSize);
    for (int y : {0, 30, kRenderSize - 1}) {
        for (int x : {2, 16, 28}) EXPECT_EQ(shot.at(x, y), columns[3]) << "at " << x << "," << y;
        for (int x : {36, 50, kRenderSize - 3}) EXPECT_EQ(shot.at(x, y), columns[4]) << "at " << x << "," << y;
        const RgbaPixel edge = shot.at(0, y);
        EXPECT_NEAR(edge.r, 0.375 * columns[2].r + 0.625 * columns[3].r, 8) << "row " << y;
        EXPECT_NEAR(edge.g, 0.375 * columns[2].g + 0.625 * columns[3].g, 8) << "row " << y;
    }
}

TEST_F(GlRendererTest, VideoSurfaceShowsItsFrameAndFollowsANewSerial) {
    auto& videos = static_cast<PictureVideos&>(app.services().provide<VideoBackend>(std::make_unique<PictureVideos>()));
    writeText(book / "clip.mp4", "not read by the test backend");
    videos.frame = frameOf(halves(4, 4, kRedPixel, kRedPixel), 1);
    addCamera("MarkerCamera", -1, 0);
    Renderer& r = addCube(0, {1, 1, 1, 1});
    auto& player = r.node().addComponent<VideoPlayer>();
    ASSERT_TRUE(player.open(MediaLocation::StreamingAssets, "clip.mp4", true));
    EXPECT_EQ(frameCentre(), kRedPixel);
    // New pixels under the same serial are not uploaded again ...
    videos.frame.rgba = halves(4, 4, kBluePixel, kBluePixel).bytes;
    EXPECT_EQ(frameCentre(), kRedPixel);
    // ... a new serial is.
    videos.frame.serial = 2;
    EXPECT_EQ(frameCentre(), kBluePixel);
}

// The demo's video screen is unlit: the video shows in its own colours, not shaded by the light.
TEST_F(GlRendererTest, DemoVideoScreenShowsTheFramesOwnColours) {
    std::filesystem::create_directories(book / "models");
    std::filesystem::copy_file(std::filesystem::path(ARBOOK_SOURCE_DIR) / "books/demo/models/screen.gltf",
                               book / "models/screen.gltf");
    auto& videos = static_cast<PictureVideos&>(app.services().provide<VideoBackend>(std::make_unique<PictureVideos>()));
    writeText(book / "clip.mp4", "not read by the test backend");
    // Channels of every level, so that any light, tint or channel swap would show.
    const RgbaPixel top{200, 120, 40, 255}, bottom{30, 90, 210, 255};
    RgbaImage picture{16, 16, {}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const RgbaPixel p = y < 8 ? top : bottom;
            picture.bytes.insert(picture.bytes.end(), {p.r, p.g, p.b, p.a});
        }
    }
    videos.frame = frameOf(picture, 1);
    Camera& camera = addCamera("MarkerCamera", -1, 0);
    camera.node().setPosition({0, 0, -1.5f});
    Renderer& screen = addCube(0, {1, 1, 1, 1});
    screen.node().addComponent<MeshFilter>().mesh = {"models/screen.gltf"};
    ASSERT_TRUE(screen.node().addComponent<VideoPlayer>().open(MediaLocation::StreamingAssets, "clip.mp4", true));
    app.tick(1.0 / 60);
    const RgbaImage shot = display->screenshot();
    ASSERT_EQ(shot.width, kRenderSize);
    // Points on the screen's front (1.6 x 0.9, facing -Z), a quarter of its height above and below
    // its middle, and to each side: the top of the video is at the top.
    for (float x : {-0.4f, 0.0f, 0.4f}) {
        for (auto [y, expected] : {std::pair{0.22f, top}, std::pair{-0.22f, bottom}}) {
            const Vec3 p = camera.worldToScreenPoint({x, y, -0.02f});
            EXPECT_EQ(shot.atScreen(static_cast<int>(p.x), static_cast<int>(p.y)), expected) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace arbook

namespace arbook {
namespace {

// The shaders are written once; an OpenGL ES 3.0 context (a phone, WebGL 2 in a browser) is given
// them with its own version line. Drawn through such a context, the scene looks as it does on the
// desktop's.
TEST(GlRendererEsContext, TheRendererBuildsAndDrawsOnAnEsContext) {
    App app;
    app.settings().set("screen.width", std::to_string(kRenderSize));
    app.settings().set("screen.height", std::to_string(kRenderSize));
    std::string error;
    WindowRequest request;
    request.es = true;
    DesktopDisplay* display = DesktopDisplay::install(app, false, error, request);
    if (!display) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << error;
    pinGlLibraries();
    EXPECT_TRUE(contextIsEs());
    Node& eye = app.createNode("Eye");
    eye.setPosition({0, 0, -5});
    eye.addComponent<Camera>().cullingMask = 1;
    app.createNode("Cube").addComponent<Renderer>().setColor(kRed);
    app.tick(1.0 / 60);
    const RgbaImage shot = display->screenshot();
    ASSERT_EQ(shot.width, kRenderSize);
    EXPECT_EQ(shot.atScreen(kRenderSize / 2, kRenderSize / 2), kRedPixel);
    EXPECT_EQ(shot.atScreen(1, 1), kBlackPixel);
}

TEST(GlslVersion, AnEsContextGetsTheEsVersionLineAndTheBodyUnchanged) {
    const std::string desktop = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    EXPECT_EQ(forContext(desktop, false), desktop);
    const std::string es = forContext(desktop, true);
    EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;\n", 0), 0u) << es;
    EXPECT_NE(es.find("precision highp sampler2D;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"), std::string::npos)
        << es;
    EXPECT_EQ(es.find("330"), std::string::npos) << es;
    // Text that is not a shader with a version line is left alone.
    EXPECT_EQ(forContext("void main() {}", true), "void main() {}");
}

}  // namespace
}  // namespace arbook
