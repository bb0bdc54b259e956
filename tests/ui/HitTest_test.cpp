// Which element takes the pointer at a point: drawing order, raycast targets, canvas groups,
// inactive and switched-off parts, canvases.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

using namespace arbook;
using namespace arbook::uitest;

class HitTestTest : public UiTest {
protected:
    Node* hit(Vec2 p) { return input->hitTest(p); }
};

TEST_F(HitTestTest, LaterSiblingIsOnTop) {
    Node& first = element("first", {0, 0}, {100, 100});
    Node& second = element("second", {40, 0}, {100, 100});
    EXPECT_EQ(hit({200, 150}), &second);  // both cover it
    EXPECT_EQ(hit({160, 150}), &first);   // only the first
    // Moving the first to the end of the list puts it on top.
    first.setAsLastSibling();
    EXPECT_EQ(hit({200, 150}), &first);
}

TEST_F(HitTestTest, ChildIsOverParentAndOverParentsEarlierSiblingsChildren) {
    Node& back = element("back", {0, 0}, {200, 200});
    Node& backChild = element("backChild", {0, 0}, {50, 50}, &back);
    Node& front = element("front", {0, 0}, {100, 100});
    Node& frontChild = element("frontChild", {0, 0}, {20, 20}, &front);
    EXPECT_EQ(hit({200, 150}), &frontChild);
    EXPECT_EQ(hit({220, 150}), &front);     // the later sibling covers back's child
    EXPECT_EQ(hit({290, 150}), &back);
    EXPECT_EQ(backChild.parent(), &back);
    EXPECT_EQ(hit({390, 10}), nullptr);     // the canvas itself takes nothing
}

TEST_F(HitTestTest, RaycastTargetOffLetsThePointerThrough) {
    Node& below = element("below", {0, 0}, {100, 100});
    Node& above = element("above", {0, 0}, {100, 100});
    above.getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(hit({200, 150}), &below);
    // A switched-off image is not hit either.
    above.getComponent<Image>()->raycastTarget = true;
    above.getComponent<Image>()->setEnabled(false);
    EXPECT_EQ(hit({200, 150}), &below);
    // Text counts as a target like an image.
    Node& label = element("label", {0, 0}, {100, 100}, nullptr, false);
    label.addComponent<Text>();
    EXPECT_EQ(hit({200, 150}), &label);
}

TEST_F(HitTestTest, CanvasGroupThatDoesNotBlockRaysHidesItsWholeSubtree) {
    Node& below = element("below", {0, 0}, {100, 100});
    Node& tile = element("tile", {0, 0}, {100, 100});
    Node& tileChild = element("tileChild", {0, 0}, {30, 30}, &tile);
    auto& group = tile.addComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_EQ(hit({200, 150}), &below);
    // A switched-off group has no effect.
    group.setEnabled(false);
    EXPECT_EQ(hit({200, 150}), &tileChild);
    // The group only takes rays; interaction is another flag.
    group.setEnabled(true);
    group.blocksRaycasts = true;
    group.interactable = false;
    EXPECT_EQ(hit({200, 150}), &tileChild);
}

TEST_F(HitTestTest, InactiveElementsAndCanvasesAreIgnored) {
    Node& below = element("below", {0, 0}, {100, 100});
    Node& panel = element("panel", {0, 0}, {100, 100});
    Node& inPanel = element("inPanel", {0, 0}, {10, 10}, &panel);
    EXPECT_EQ(hit({200, 150}), &inPanel);
    inPanel.setActive(false);
    EXPECT_EQ(hit({200, 150}), &panel);
    panel.setActive(false);
    EXPECT_EQ(hit({200, 150}), &below);
    canvasNode->getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(hit({200, 150}), nullptr);
    canvasNode->getComponent<Canvas>()->setEnabled(true);
    canvasNode->setActive(false);
    EXPECT_EQ(hit({200, 150}), nullptr);
}

TEST_F(HitTestTest, ElementsOutsideCanvasesAreNotUi) {
    Node& loose = app.createNode("loose");
    loose.addComponent<RectTransform>();
    loose.addComponent<Image>();
    EXPECT_EQ(hit({200, 150}), nullptr);
}

TEST_F(HitTestTest, CanvasesStackBySortOrderThenSceneOrder) {
    Node& low = element("low", {0, 0}, {100, 100});
    Node& second = app.createNode("Canvas2");
    auto& c2 = second.addComponent<Canvas>();
    Node& high = element("high", {0, 0}, {100, 100}, &second);
    EXPECT_EQ(hit({200, 150}), &high);  // equal orders: later canvas on top
    c2.sortOrder = -1;
    EXPECT_EQ(hit({200, 150}), &low);
    // A nested canvas is part of its parent's order; switched off, it hides its subtree.
    Node& nested = element("nested", {0, 0}, {50, 50}, nullptr, false);
    auto& nestedCanvas = nested.addComponent<Canvas>();
    Node& inNested = element("inNested", {0, 0}, {10, 10}, &nested);
    EXPECT_EQ(hit({200, 150}), &inNested);
    nestedCanvas.setEnabled(false);
    EXPECT_EQ(hit({200, 150}), &low);
}

TEST_F(HitTestTest, WidgetWithoutGraphicTakesItsRectangle) {
    Node& below = element("below", {0, 0}, {100, 100});
    Node& bare = element("bare", {0, 0}, {40, 40}, nullptr, false);
    auto& button = bare.addComponent<Button>();
    EXPECT_EQ(hit({200, 150}), &bare);
    button.setEnabled(false);
    EXPECT_EQ(hit({200, 150}), &below);
    // With a graphic, the graphic decides.
    button.setEnabled(true);
    bare.addComponent<Image>().raycastTarget = false;
    EXPECT_EQ(hit({200, 150}), &below);
}

TEST_F(HitTestTest, TurnedElementIsHitByItsTurnedShape) {
    Node& stick = element("stick", {0, 0}, {100, 10});
    stick.getComponent<RectTransform>()->rotation = 90;
    EXPECT_EQ(hit({200, 190}), &stick);
    EXPECT_EQ(hit({240, 150}), nullptr);
}
