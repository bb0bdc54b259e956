// Screen rectangles: how elements are placed relative to their parents, turned, re-parented and
// compared for overlap.

#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "platform/Screen.h"
#include "platform/ui/UiTree.h"

using namespace arbook;
using namespace arbook::uitest;

namespace {
void expectNear(Vec2 got, Vec2 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
}

ScreenFrame box(Vec2 center, Vec2 size, float rotation = 0) {
    ScreenFrame f;
    f.origin = center;
    f.size = size;
    f.rotation = rotation;
    return f;
}
}  // namespace

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, ChildPivotIsOffsetFromParentPivot) {
    // Canvas covers the 400x300 screen with its pivot at the centre (200, 150).
    Node& panel = element("panel", {50, 20}, {200, 100});
    auto& panelRect = *panel.getComponent<RectTransform>();
    panelRect.pivot = {0, 0};  // bottom-left corner at the pivot
    Node& child = element("child", {10, 10}, {20, 40}, &panel);
    child.getComponent<RectTransform>()->pivot = {0.5f, 0};

    const ScreenFrame p = RectTransform::frameOf(panel);
    expectNear(p.boundsMin(), {250, 170});
    expectNear(p.boundsMax(), {450, 270});
    const ScreenFrame c = RectTransform::frameOf(child);
    expectNear(c.origin, {260, 180});
    expectNear(c.boundsMin(), {250, 180});
    expectNear(c.boundsMax(), {270, 220});
}

TEST_F(LayoutTest, NodeWithoutRectPassesParentRectThrough) {
    Node& panel = element("panel", {100, 0}, {50, 50});
    Node& group = app.createNode("group", &panel);  // no RectTransform
    Node& inner = element("inner", {0, 10}, {10, 10}, &group);
    expectNear(RectTransform::frameOf(group).origin, {300, 150});
    expectNear(RectTransform::frameOf(inner).origin, {300, 160});
}

TEST_F(LayoutTest, RootCanvasCoversScreenWhateverItsRect) {
    auto& rt = canvasNode->addComponent<RectTransform>();
    rt.anchoredPosition = {500, 500};
    rt.size = {1, 1};
    const ScreenFrame f = RectTransform::frameOf(*canvasNode);
    expectNear(f.boundsMin(), {0, 0});
    expectNear(f.boundsMax(), {400, 300});
}

TEST_F(LayoutTest, ScreenSizeFromSettingsWithFallbacks) {
    const struct {
        const char* name;
        const char* width;
        const char* height;
        Vec2 want;
    } cases[] = {
        {"given", "640", "480", {640, 480}},
        {"not a number", "wide", "480", {1080, 480}},
        {"zero", "0", "-5", {1080, 1920}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        s.set("screen.width", c.width);
        s.set("screen.height", c.height);
        expectNear(RectTransform::screenSize(s), c.want);
    }
    expectNear(RectTransform::screenSize(Settings{}), {1080, 1920});
}

TEST_F(LayoutTest, TurnedParentTurnsChildOffsetsExactly) {
    Node& panel = element("panel", {0, 0}, {100, 40});
    panel.getComponent<RectTransform>()->rotation = 90;
    Node& child = element("child", {30, 0}, {10, 10}, &panel);
    const ScreenFrame c = RectTransform::frameOf(child);
    // 30 px along the panel's x axis, which now points up the screen.
    EXPECT_EQ(c.origin, Vec2(200, 180));
    EXPECT_EQ(c.rotation, 90);
    // The turned panel is 40 wide and 100 tall on the screen.
    const ScreenFrame p = RectTransform::frameOf(panel);
    expectNear(p.boundsMax() - p.boundsMin(), {40, 100});
    EXPECT_TRUE(p.contains({200, 195}));
    EXPECT_FALSE(p.contains({240, 150}));
}

TEST_F(LayoutTest, ScreenPositionAndRotationSettersLandWhereAsked) {
    Node& panel = element("panel", {40, -20}, {100, 100});
    panel.getComponent<RectTransform>()->rotation = -90;
    Node& tile = element("tile", {0, 0}, {10, 10}, &panel);
    auto& rt = *tile.getComponent<RectTransform>();
    rt.setScreenPosition({123, 45});
    rt.setScreenRotation(30);
    expectNear(rt.screenPosition(), {123, 45});
    EXPECT_NEAR(rt.screenRotation(), 30, 1e-4);
    rt.moveOnScreen({7, -5});
    expectNear(rt.screenPosition(), {130, 40});
}

TEST_F(LayoutTest, ReparentKeepsScreenPose) {
    Node& a = element("a", {-100, 50}, {100, 100});
    Node& b = element("b", {80, -40}, {50, 50});
    b.getComponent<RectTransform>()->rotation = 45;
    Node& tile = element("tile", {5, 5}, {10, 10}, &a);
    auto& rt = *tile.getComponent<RectTransform>();
    const Vec2 before = rt.screenPosition();
    ASSERT_TRUE(rt.setParentKeepingScreenPose(&b));
    EXPECT_EQ(tile.parent(), &b);
    expectNear(rt.screenPosition(), before);
    EXPECT_NEAR(rt.screenRotation(), 0, 1e-4);
    // A parent inside its own subtree is refused and changes nothing.
    Node& below = element("below", {}, {1, 1}, &tile);
    EXPECT_FALSE(rt.setParentKeepingScreenPose(&below));
    EXPECT_EQ(tile.parent(), &b);
}

TEST(ScreenFrameOverlap, StrictAndTurnAware) {
    const struct {
        const char* name;
        ScreenFrame a, b;
        bool overlap;
    } cases[] = {
        {"same place", box({0, 0}, {10, 10}), box({0, 0}, {10, 10}), true},
        {"edge to edge", box({0, 0}, {10, 10}), box({10, 0}, {10, 10}), false},
        {"corner to corner", box({0, 0}, {10, 10}), box({10, 10}, {10, 10}), false},
        {"one pixel in", box({0, 0}, {10, 10}), box({9, 0}, {10, 10}), true},
        {"apart", box({0, 0}, {10, 10}), box({30, 0}, {10, 10}), false},
        // A diamond whose bounds overlap the square's corner but whose edge stays clear of it.
        {"turned clear", box({0, 0}, {10, 10}), box({12, 12}, {10, 10}, 45), false},
        {"turned touching in", box({0, 0}, {10, 10}), box({7, 7}, {10, 10}, 45), true},
        {"zero size", box({0, 0}, {10, 10}), box({0, 0}, {0, 0}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenFrame::overlap(c.a, c.b), c.overlap);
        EXPECT_EQ(ScreenFrame::overlap(c.b, c.a), c.overlap);
    }
}

// The book's screen is 400x300 (the fixture's settings); the window then takes another size.
TEST_F(LayoutTest, RootCanvasScalesFromReferenceResolution) {
    const struct {
        const char* name;
        int width, height;
        CanvasScaleMode mode;
        CanvasMatchMode match;
        float blend;
        float want;
    } cases[] = {
        {"same size", 400, 300, CanvasScaleMode::ScaleWithScreenSize, CanvasMatchMode::Expand, 0, 1},
        {"expand: narrower side decides", 800, 300, CanvasScaleMode::ScaleWithScreenSize, CanvasMatchMode::Expand, 0, 1},
        {"expand: half size", 200, 150, CanvasScaleMode::ScaleWithScreenSize, CanvasMatchMode::Expand, 0, 0.5f},
        {"shrink: wider side decides", 800, 300, CanvasScaleMode::ScaleWithScreenSize, CanvasMatchMode::Shrink, 0, 2},
        {"match width", 800, 150, CanvasScaleMode::ScaleWithScreenSize, CanvasMatchMode::MatchWidthOrHeight, 0, 2},
        {"match height", 800, 150, CanvasScaleMode::ScaleWithScreenSize, CanvasMatchMode::MatchWidthOrHeight, 1, 0.5f},
        {"blend halfway in log", 800, 150, CanvasScaleMode::ScaleWithScreenSize, CanvasMatchMode::MatchWidthOrHeight, 0.5f, 1},
        {"blend out of range clamps", 800, 150, CanvasScaleMode::ScaleWithScreenSize, CanvasMatchMode::MatchWidthOrHeight, 7, 0.5f},
        {"constant pixel size", 800, 600, CanvasScaleMode::ConstantPixelSize, CanvasMatchMode::Expand, 0, 1},
    };
    auto& canvas = *canvasNode->getComponent<Canvas>();
    Node& button = element("button", {100, -50}, {80, 40});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::of(app).setSize(c.width, c.height);
        canvas.uiScaleMode = c.mode;
        canvas.screenMatchMode = c.match;
        canvas.matchWidthOrHeight = c.blend;
        const ScreenFrame f = RectTransform::frameOf(button);
        EXPECT_NEAR(f.scale, c.want, 1e-4f);
        // Placed from the screen's centre and sized in reference pixels times the factor.
        expectNear(f.origin, Vec2(c.width, c.height) * 0.5f + Vec2(100, -50) * c.want);
        expectNear(f.size, Vec2(80, 40) * c.want);
        // The canvas itself still covers the whole screen.
        expectNear(RectTransform::frameOf(*canvasNode).boundsMax(), Vec2(c.width, c.height));
    }
}

TEST_F(LayoutTest, ReferenceResolutionFieldOverridesTheBooksScreen) {
    auto& canvas = *canvasNode->getComponent<Canvas>();
    canvas.referenceResolution = {800, 600};
    Screen::of(app).setSize(400, 300);
    EXPECT_NEAR(RectTransform::frameOf(element("e", {0, 0}, {10, 10})).scale, 0.5f, 1e-6f);
    canvas.referenceResolution = {0, 600};  // an unset side is the book's: 400 wide, so 400/400 and 300/600
    EXPECT_NEAR(canvas.scaleFactor({400, 300}, app.settings()), 0.5f, 1e-6f);
}

TEST_F(LayoutTest, ScreenPositionsRoundTripThroughTheScale) {
    Screen::of(app).setSize(800, 600);  // twice the book's screen: factor 2
    Node& panel = element("panel", {50, 0}, {100, 100});
    Node& tile = element("tile", {0, 0}, {20, 20}, &panel);
    auto& rt = *tile.getComponent<RectTransform>();
    rt.setScreenPosition({700, 500});
    expectNear(rt.screenPosition(), {700, 500});
    // 700 - (400 + 50 * 2) = 200 screen pixels right of the panel's pivot: 100 layout pixels.
    expectNear(rt.anchoredPosition, {100, 100});
    rt.moveOnScreen({-20, 10});
    expectNear(rt.anchoredPosition, {90, 105});
    EXPECT_TRUE(rt.setParentKeepingScreenPose(canvasNode));
    expectNear(rt.screenPosition(), {680, 510});
}

TEST_F(LayoutTest, HitTestFollowsTheScreenAtOnce) {
    Node& button = element("button", {150, 0}, {60, 60});
    // At the book's size the button's centre is (350, 150); at twice the size, (1100, 300).
    EXPECT_EQ(UiTree::hitTest(app, {350, 150}), &button);
    Screen::of(app).setSize(1600, 600);  // expand: factor 2
    EXPECT_EQ(UiTree::hitTest(app, {350, 150}), nullptr);
    EXPECT_EQ(UiTree::hitTest(app, {1100, 300}), &button);
}

// The book's screen is 400x300; the canvas matches width and height halfway (log blend), so a
// 1200x300 window draws at factor sqrt(3 * 1) = 1.732 and the screen is 692.8x173.2 layout pixels.
TEST_F(LayoutTest, AnchorsKeepTheirDistanceFromTheParentsEdges) {
    auto& canvas = *canvasNode->getComponent<Canvas>();
    canvas.screenMatchMode = CanvasMatchMode::MatchWidthOrHeight;
    canvas.matchWidthOrHeight = 0.5f;
    const struct {
        const char* name;
        Vec2 anchor;
        Vec2 offset;   // layout pixels from the anchor point
        Vec2 at400;    // the pivot on the book's own 400x300 screen (factor 1)
    } cases[] = {
        {"unset: the centre, as before", {-1, -1}, {10, -20}, {210, 130}},
        {"top edge", {0.5f, 1}, {0, -30}, {200, 270}},
        {"bottom left corner", {0, 0}, {40, 25}, {40, 25}},
        {"right edge, centre height", {1, 0.5f}, {-50, 0}, {350, 150}},
        {"x only: the y stays at the centre", {0, -1}, {40, 10}, {40, 160}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node& e = element(c.name, c.offset, {20, 20});
        auto& rt = *e.getComponent<RectTransform>();
        rt.anchor = c.anchor;
        Screen::of(app).setSize(400, 300);
        expectNear(RectTransform::frameOf(e).origin, c.at400);
        // On a wide, low window the anchor point moves with the screen's edges; the offset scales.
        Screen::of(app).setSize(1200, 300);
        const float s = RectTransform::frameOf(e).scale;
        ASSERT_NEAR(s, std::sqrt(3.0f), 1e-4f);
        const Vec2 screen{1200, 300};
        const Vec2 point{c.anchor.x < 0 ? 600.0f : c.anchor.x * screen.x, c.anchor.y < 0 ? 150.0f : c.anchor.y * screen.y};
        expectNear(RectTransform::frameOf(e).origin, point + c.offset * s, 1e-2f);
        // Hit-testing and screen positions follow the same point.
        EXPECT_EQ(UiTree::hitTest(app, point + c.offset * s), &e);
        rt.setScreenPosition(point + Vec2(5, 5));
        expectNear(rt.anchoredPosition, Vec2(5, 5) / s, 1e-3f);
        rt.anchoredPosition = c.offset;
        e.setActive(false);
    }
}

TEST_F(LayoutTest, AnchorsOfANestedElementUseItsParentsRectangle) {
    // A 200x100 panel with its pivot at its bottom-left corner, at the screen's centre (200, 150).
    Node& panel = element("panel", {0, 0}, {200, 100});
    panel.getComponent<RectTransform>()->pivot = {0, 0};
    Node& child = element("child", {-10, -10}, {20, 20}, &panel);
    auto& rt = *child.getComponent<RectTransform>();
    expectNear(RectTransform::frameOf(child).origin, {190, 140});  // from the panel's pivot
    rt.anchor = {1, 1};                                          // from its top-right corner
    expectNear(RectTransform::frameOf(child).origin, {390, 240});
    // A turned parent turns the anchor offset with it.
    panel.getComponent<RectTransform>()->rotation = 90;
    expectNear(RectTransform::frameOf(child).origin, {200 - 90, 150 + 190});
}
