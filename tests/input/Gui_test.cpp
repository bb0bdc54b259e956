/*
 * Checks the headless GUI: what a frame's drawing calls record, how clicks reach buttons, and how
 * recorded commands become a display list. Painter runs a test's lambda from onGui while the app
 * ticks, so a test sets up its painters, ticks, and then reads the RecordingGui, whose record
 * covers the latest frame only. A click made between ticks is answered by button() during the next
 * tick. The display list, rectangle and formula tests use no painter and call the code under test
 * directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "backends/sim/gui/RecordingGui.h"
#include "backends/sim/gui/SimGui.h"
#include "backends/sim/input/SimInput.h"
#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/gui/FormulaText.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiDrawing.h"
#include "platform/input/TouchInput.h"

using namespace arbook;

namespace {

// A component whose GUI step runs the given drawing code.
class Painter : public Component {
public:
    // May stay empty, since it is set after the component is added; onGui then draws nothing.
    std::function<void(Gui&)> paint;
    void onGui() override {
        if (paint) paint(app().service<Gui>());
    }
};

// The app is declared first because the GUI is installed into it and the painters' nodes are
// created in it.
class GuiTest : public ::testing::Test {
protected:
    App app;
    RecordingGui& gui = installSimGui(app);
    // Each call makes a node of its own, so two painters are two separate components sharing one
    // GUI.
    Painter& painter(std::function<void(Gui&)> paint) {
        auto& p = app.createNode("painter").addComponent<Painter>();
        p.paint = std::move(paint);
        return p;
    }
    void tick() { app.tick(1.0 / 60); }
};

}  // namespace

TEST_F(GuiTest, RecordsEveryCallOfTheFrameWithTheStyleInForce) {
    painter([](Gui& g) {
        // Comes before the setters on purpose: its record must show the default style although the
        // same frame changes the style later.
        g.line({10, 20}, {30, 40}, Color{255, 0, 0, 0.5f}, 2, true);
        g.setColor({1, 1, 1, 1});
        g.setSkinFont(AssetPath{"fonts/thai.ttf"});
        g.setButtonFontSize(25);
        (void)g.button({790, 645, 100, 30}, "Heart");
        g.label({0, 0, 50, 20}, "caption");
    });
    tick();
    // Three commands from six calls: the setters record nothing themselves, they only change the
    // style stored with the calls after them.
    ASSERT_EQ(gui.frame().size(), 3u);

    // Refers into the frame's record, so it is read before the second tick replaces that record.
    const GuiCommand& line = gui.frame()[0];
    EXPECT_EQ(line.kind, GuiCommand::Kind::Line);
    EXPECT_EQ(line.from, Vec2(10, 20));
    EXPECT_EQ(line.to, Vec2(30, 40));
    EXPECT_EQ(line.lineColor, (Color{255, 0, 0, 0.5f}));
    EXPECT_EQ(line.lineWidth, 2.0f);
    EXPECT_TRUE(line.antiAlias);
    EXPECT_EQ(line.style, GuiStyle{});  // drawn before any setting

    const GuiCommand* button = gui.findButton("Heart");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->rect, (GuiRect{790, 645, 100, 30}));
    EXPECT_EQ(button->style.font.path, "fonts/thai.ttf");
    EXPECT_EQ(button->style.buttonFontSize, 25);
    EXPECT_FALSE(button->clicked);

    const auto labels = gui.commands(GuiCommand::Kind::Label);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text, "caption");
    EXPECT_EQ(labels[0]->style.font.path, "fonts/thai.ttf");  // the setting stays for later calls

    // The next frame starts from a new record.
    tick();
    // Still 3 and not 6, because the second frame's commands replace the first frame's.
    EXPECT_EQ(gui.frame().size(), 3u);
    EXPECT_EQ(gui.frameCount(), 2u);
}

TEST_F(GuiTest, StyleLastsForTheRestOfTheFrameAcrossComponentsAndResetsNextFrame) {
    // Captured by reference, so the test can change what the painter does between two ticks.
    int frame = 0;
    painter([&frame](Gui& g) {
        // The colour is set in frame 0 only; setting it in each frame would hide whether the style
        // resets.
        if (frame == 0) g.setColor({0, 1, 0, 1});
        (void)g.button({0, 0, 10, 10}, "first");
    });
    painter([](Gui& g) { (void)g.button({0, 20, 10, 10}, "second"); });
    tick();
    EXPECT_EQ(gui.findButton("first")->style.color, (Color{0, 1, 0, 1}));
    // The second painter sets no colour, so green can only have come from the first one, which
    // draws before it.
    EXPECT_EQ(gui.findButton("second")->style.color, (Color{0, 1, 0, 1}));
    frame = 1;
    tick();
    EXPECT_EQ(gui.findButton("first")->style, GuiStyle{});
    EXPECT_EQ(gui.findButton("second")->style, GuiStyle{});
}

TEST_F(GuiTest, ClickedButtonReportsOnceInTheNextFrame) {
    int clicks = 0;
    painter([&clicks](Gui& g) {
        if (g.button({100, 100, 80, 40}, "OK")) ++clicks;
    });
    tick();
    // The first tick has already drawn OK; a caption that was never drawn is refused, as Cancel
    // shows at the end.
    ASSERT_TRUE(gui.clickButton("OK"));
    EXPECT_EQ(clicks, 0);  // nothing happens until the GUI runs again
    tick();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(gui.findButton("OK")->clicked);
    tick();
    EXPECT_EQ(clicks, 1);
    // The flag belongs to one frame's record, so it goes back to false although the count stays at
    // 1.
    EXPECT_FALSE(gui.findButton("OK")->clicked);
    EXPECT_FALSE(gui.clickButton("Cancel"));
}

TEST_F(GuiTest, ClickGoesToTheFirstButtonUnderItAndOutsideClicksAreDropped) {
    int a = 0, b = 0;
    bool drawB = false;
    painter([&](Gui& g) {
        if (g.button({0, 0, 100, 100}, "A")) ++a;
        if (drawB && g.button({50, 50, 100, 100}, "B")) ++b;
    });
    drawB = true;
    // A covers 0 to 100 on both axes and B covers 50 to 150, so 75 lies in both.
    gui.click({75, 75});  // under both: the first drawn takes it
    tick();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(gui.findButton("A")->clicked);
    EXPECT_FALSE(gui.findButton("B")->clicked);
    // 140 is past A's edge at 100 but still inside B, which ends at 150.
    gui.click({140, 140});  // under B only
    tick();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);

    drawB = false;
    gui.click({140, 140});  // no button there this frame
    tick();
    // Read after the frame that dropped the click, the count is still 1; it falls to 0 after the
    // next frame.
    EXPECT_EQ(gui.clicksArmed(), 1u);
    drawB = true;
    tick();  // a dropped click does not reach a button drawn there later
    EXPECT_EQ(b, 1);
    EXPECT_EQ(gui.clicksArmed(), 0u);
}

// The headless GUI takes its clicks from the app's touches by the same rule as the desktop's: a press
// clicks a button when it goes down and comes up inside it.
TEST(GuiTouchClicks, APressClicksAButtonOnlyWhenItGoesDownAndComesUpInsideIt) {
    // The button spans x 100 to 180 and y 100 to 140. Its left and top edges count as inside and
    // its right edge does not, so a press at (100, 100) clicks and one at (180, 110) misses.
    const struct {
        const char* name;
        Vec2 down, up;  // GUI pixels
        bool cancel;
        int clicks;
    } cases[] = {
        {"down and up inside", {120, 110}, {150, 130}, false, 1},
        {"down inside, up outside", {120, 110}, {300, 130}, false, 0},
        {"down outside, up inside", {20, 20}, {150, 130}, false, 0},
        {"taken away", {120, 110}, {150, 130}, true, 0},
        {"on the top-left corner", {100, 100}, {100, 100}, false, 1},
        {"on the right edge", {180, 110}, {180, 110}, false, 0},
    };
    // A new app for each case keeps touches and clicks of one case out of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        // Fixes the height that the touch positions below are flipped with.
        app.settings().set("screen.height", "600");
        TouchInput& touches = installSimInput(app);
        RecordingGui& gui = installSimGui(app);
        int clicks = 0;
        auto& p = app.createNode("painter").addComponent<Painter>();
        p.paint = [&clicks](Gui& g) {
            if (g.button({100, 100, 80, 40}, "OK")) ++clicks;
        };
        // Touches are screen pixels, y up: GUI y 110 is screen y 490.
        touches.down(0, {c.down.x, 600 - c.down.y});
        // Gives the press a frame of its own, so the app sees the finger down before it moves and
        // lifts.
        app.tick(1.0 / 60);
        // The move comes before the release because up() takes no position: the touch ends where
        // it was last moved.
        touches.moveTo(0, {c.up.x, 600 - c.up.y});
        if (c.cancel) {
            touches.cancel(0);
        } else {
            touches.up(0);
        }
        app.tick(1.0 / 60);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(gui.findButton("OK")->clicked, c.clicks == 1);
        app.tick(1.0 / 60);
        EXPECT_EQ(clicks, c.clicks) << "a click is reported once";
    }
}

TEST(GuiDrawingTest, ButtonsLabelsAndLinesBecomeQuadsAndTextRunsOnTheScreen) {
    GuiCommand button;
    button.kind = GuiCommand::Kind::Button;
    button.rect = {10, 20, 100, 40};
    button.text = "OK";
    button.style.color = {2, 0.5f, 1, 1};  // clamped when drawn
    GuiCommand label;
    label.kind = GuiCommand::Kind::Label;
    label.rect = {0, 0, 50, 20};
    label.text = "caption";
    label.style.labelFontSize = 30;
    label.style.font = AssetPath{"fonts/thai.ttf"};
    GuiCommand line;
    line.kind = GuiCommand::Kind::Line;
    line.from = {0, 100};
    line.to = {10, 100};
    line.lineColor = {0, 1, 0, 1};
    line.lineWidth = 4;
    GuiCommand empty = line;
    empty.to = empty.from;  // no length: nothing

    // The second argument is the screen height, so GUI y becomes 200 - y on the screen.
    const DisplayList l = guiDisplayList({button, label, line, empty}, 200);
    using Kind = DrawCommand::Kind;
    // Three commands for the button (edge, face, caption), one for the label, one for the line and
    // none for the line without length.
    ASSERT_EQ(l.size(), 5u);
    // The button: edge over its rectangle (GUI y 20..60 is screen y 140..180), face a pixel inside.
    EXPECT_EQ(l.commands[0].kind, Kind::Quad);
    // Corner 0 is the bottom left and corner 2 the top right, which together fix the rectangle.
    EXPECT_EQ(l.commands[0].corners[0], Vec2(10, 140));
    EXPECT_EQ(l.commands[0].corners[2], Vec2(110, 180));
    EXPECT_EQ(l.commands[1].corners[0], Vec2(11, 141));
    EXPECT_EQ(l.commands[1].corners[2], Vec2(109, 179));
    // The face is the style colour times 0.22, after clamping: green 0.5 gives 0.11, and red 2
    // counts as 1 and gives 0.22.
    EXPECT_EQ(l.commands[1].colors[0].g, 0.22f * 0.5f);
    EXPECT_EQ(l.commands[1].colors[0].r, 0.22f);
    const DrawCommand& caption = l.commands[2];
    EXPECT_EQ(caption.kind, Kind::Text);
    EXPECT_EQ(caption.text, "OK");
    // The button's style sets no font size, so the default applies.
    EXPECT_EQ(caption.fontSize, kGuiDefaultButtonFontSize);
    EXPECT_EQ(caption.horizontal, HorizontalAlign::Center);
    EXPECT_EQ(caption.vertical, VerticalAlign::Middle);
    EXPECT_EQ(caption.color, (Color{1, 0.5f, 1, 1}));
    EXPECT_EQ(caption.node, nullptr);
    // The label from its top-left corner, in the skin's font and size.
    const DrawCommand& text = l.commands[3];
    EXPECT_EQ(text.kind, Kind::Text);
    EXPECT_EQ(text.fontSize, 30);
    EXPECT_EQ(text.font.path, "fonts/thai.ttf");
    EXPECT_EQ(text.horizontal, HorizontalAlign::Left);
    EXPECT_EQ(text.vertical, VerticalAlign::Top);
    // Corner 3 is the top left: GUI (0, 0) lands on the screen's top edge at y 200.
    EXPECT_EQ(text.frame.corners()[3], Vec2(0, 200));
    // The line: 4 pixels wide about screen y 100, in its own colour.
    const DrawCommand& band = l.commands[4];
    EXPECT_EQ(band.kind, Kind::Quad);
    // GUI y 100 is also screen y 100 here, and half the width of 4 goes to each side: 98 to 102.
    EXPECT_EQ(band.corners[0], Vec2(0, 98));
    EXPECT_EQ(band.corners[2], Vec2(10, 102));
    EXPECT_EQ(band.colors[0], (Color{0, 1, 0, 1}));
}

// With the right and bottom edges left out, two rectangles that share an edge never both claim a
// point on it. This one spans x 10 to 40 and y 20 to 60.
TEST(GuiRect, ContainsTheTopAndLeftEdgesOnly) {
    const GuiRect r{10, 20, 30, 40};
    const struct {
        const char* name;
        Vec2 p;
        bool inside;
    } cases[] = {
        {"top-left corner", {10, 20}, true},  {"inside", {25, 40}, true},   {"right edge", {40, 30}, false},
        {"bottom edge", {20, 60}, false},     {"left of it", {9.9f, 30}, false}, {"above it", {20, 19.9f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.name;
    // With no width, even a point on the left edge is outside, because that edge is also the right
    // one.
    EXPECT_FALSE((GuiRect{0, 0, 0, 10}.contains({0, 5})));  // empty
    EXPECT_EQ(r.center(), Vec2(25, 40));
}

TEST(FormulaText, TextIsKeptExactlyAndTheBoundOperationSetsIt) {
    App app;
    auto& f = app.createNode("field").addComponent<FormulaText>();
    EXPECT_EQ(f.text, "");
    f.setText("x^{2} ");
    EXPECT_EQ(f.text, "x^{2} ");  // the trailing blank stays: answers compare exactly

    // Looks the type up by name and sets the text through the registered operation, without
    // calling setText directly.
    const TypeInfo* type = Registry::instance().find("FormulaText");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->field("text"), nullptr);
    const OperationInfo* op = type->operation("SetText");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->args, std::vector<std::string>{"string"});
    // The values follow the order of args, here a single string. The doubled backslashes are C++
    // escapes, so the field holds single ones.
    op->invoke(f, {Value(std::string("\\frac{a}{b}"))});
    EXPECT_EQ(f.text, "\\frac{a}{b}");
}
