// The immediate-mode GUI on GL, drawn by the real renderer over the UI of the same frame: a button
// shows its shaped caption inside its rectangle and is clicked by a touch that goes down and comes
// up on it; lines are drawn in their own colour. Skipped where no GL context can be had.

#include <gtest/gtest.h>

#include <functional>

#include "GlTestTarget.h"
#include "backends/sdl/GlGui.h"
#include "backends/sdl/GlRenderer.h"
#include "backends/sim/input/SimInput.h"
#include "platform/App.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace arbook {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;

// Runs the given GUI code in its GUI step.
class GuiUser : public Component {
public:
    std::function<void(Gui&)> code;
    void onGui() override {
        if (code) code(app().service<Gui>());
    }
};

class GlGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.settings().set("screen.width", std::to_string(kWidth));
        app.settings().set("screen.height", std::to_string(kHeight));
        std::string error;
        // Only for the shared context; the renderer draws into its own target.
        target = GlTestTarget::make(kWidth, kHeight, error);
        if (!target) GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
        renderer = GlRenderer::create(error);
        ASSERT_TRUE(renderer) << error;
        touches = &installSimInput(app);
        gui = &installGlGui(app);
        app.addPhaseHook(FramePhase::Render, [this](double) { renderer->render(app); });
        user = &app.createNode("User").addComponent<GuiUser>();
    }
    void TearDown() override {
        renderer.reset();
        target.reset();
    }
    RgbaImage frame() {
        app.tick(1.0 / 60);
        return renderer->readPixels();
    }
    // A tap on GUI point `p` (y down from the top), down in one frame and up in the next.
    void tapGui(Vec2 p) {
        touches->down(0, {p.x, static_cast<float>(kHeight) - p.y});
        app.tick(1.0 / 60);
        touches->up(0);
    }

    App app;
    std::unique_ptr<GlTestTarget> target;
    std::unique_ptr<GlRenderer> renderer;
    TouchInput* touches = nullptr;
    GlGui* gui = nullptr;
    GuiUser* user = nullptr;
};

TEST_F(GlGuiTest, AButtonShowsItsCaptionInItsRectangleOverTheUi) {
    // A red panel of the UI under the button: the GUI is drawn on top of it in the same frame.
    Node& canvas = app.createNode("Canvas");
    canvas.addComponent<Canvas>();
    Node& panel = app.createNode("Panel", &canvas);
    panel.addComponent<RectTransform>().size = {kWidth, kHeight};
    panel.addComponent<Image>().color = {1, 0, 0, 1};
    user->code = [](Gui& g) {
        g.setButtonFontSize(24);
        (void)g.button({40, 30, 120, 50}, "ตกลง");
    };
    const RgbaImage shot = frame();
    // The caption's white ink lies inside the button (GUI y 30..80 is screen y 40..90).
    const InkBounds caption = inkWhere(shot, [](const RgbaPixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; });
    ASSERT_GT(caption.count, 30);
    EXPECT_GT(caption.minX, 40);
    EXPECT_LT(caption.maxX, 160);
    EXPECT_GT(caption.minY, 40);
    EXPECT_LT(caption.maxY, 90);
    EXPECT_NEAR(caption.centreX(), 100, 6);
    // The button's face covers the panel; outside it the panel shows.
    EXPECT_LT(shot.atScreen(45, 45).r, 128);
    EXPECT_EQ(shot.atScreen(20, 20), (RgbaPixel{255, 0, 0, 255}));
}

TEST_F(GlGuiTest, ATouchThatGoesDownAndUpOnAButtonClicksItOnce) {
    int clicks = 0, otherClicks = 0;
    user->code = [&](Gui& g) {
        if (g.button({40, 30, 120, 50}, "ตกลง")) ++clicks;
        if (g.button({0, 0, 30, 20}, "x")) ++otherClicks;
    };
    frame();
    tapGui({100, 55});
    frame();
    EXPECT_EQ(clicks, 1);
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(otherClicks, 0);
    // Down on the button, up outside it: no click.
    touches->down(0, {100, kHeight - 55.0f});
    frame();
    touches->moveTo(0, {190, 5});
    frame();
    touches->up(0);
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(GlGuiTest, ALineIsDrawnInItsOwnColourNotTheDrawColour) {
    user->code = [](Gui& g) {
        g.setColor({1, 0, 0, 1});
        g.line({20, 60}, {180, 60}, {0, 1, 0, 1}, 4, false);
        g.line({20, 100}, {180, 100}, {0, 0, 1, 1}, 5, true);
    };
    const RgbaImage shot = frame();
    EXPECT_EQ(shot.atScreen(100, kHeight - 60), (RgbaPixel{0, 255, 0, 255}));
    EXPECT_TRUE(shot.atScreen(100, kHeight - 70) == (RgbaPixel{0, 0, 0, 255}));
    // Smoothed: solid in the middle, fading at the edges.
    EXPECT_EQ(shot.atScreen(100, kHeight - 100), (RgbaPixel{0, 0, 255, 255}));
    const int edge = shot.atScreen(100, kHeight - 103).b;
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

TEST_F(GlGuiTest, NothingIsKeptBetweenFrames) {
    bool draw = true;
    user->code = [&](Gui& g) {
        if (draw) (void)g.button({40, 30, 120, 50}, "ตกลง");
    };
    frame();
    EXPECT_EQ(gui->callCount(), 1u);
    draw = false;
    const RgbaImage shot = frame();
    EXPECT_EQ(gui->callCount(), 0u);
    EXPECT_EQ(inkWhere(shot, [](const RgbaPixel& p) { return p.r > 16 || p.g > 16 || p.b > 16; }).count, 0);
}

}  // namespace
}  // namespace arbook
