// Lining children up in a column or a row: start edges, spacing and padding, pivots and anchors of
// parent and children, inactive children, elements created during a frame.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/LayoutGroup.h"

using namespace arbook;
using namespace arbook::uitest;

namespace {
Vec2 lowLeft(const Node& n) { return RectTransform::frameOf(n).boundsMin(); }
Vec2 highRight(const Node& n) { return RectTransform::frameOf(n).boundsMax(); }
}  // namespace

class LayoutGroupTest : public UiTest {};

// The 400x300 screen's centre is (200, 150); a 200x200 box around it spans y 50..250.
TEST_F(LayoutGroupTest, AColumnStacksFromTheTopEdgeWithPaddingAndSpacing) {
    Node& box = element("box", {0, 0}, {200, 200});
    auto& group = box.addComponent<LayoutGroup>();
    group.padding = 10;
    group.spacing = 5;
    Node& a = element("a", {30, 0}, {50, 40}, &box);
    Node& hidden = element("hidden", {0, -77}, {50, 40}, &box);
    Node& b = element("b", {0, 99}, {60, 20}, &box);
    b.getComponent<RectTransform>()->pivot = {0.5f, 0};  // a pivot at its bottom edge
    Node& c = element("c", {0, 0}, {50, 30}, &box);
    c.getComponent<RectTransform>()->anchor = {-1, 0};  // measured from the box's bottom edge
    hidden.setActive(false);
    group.arrange();
    EXPECT_FLOAT_EQ(highRight(a).y, 240);  // 10 below the top at 250
    EXPECT_FLOAT_EQ(lowLeft(a).y, 200);
    EXPECT_FLOAT_EQ(highRight(b).y, 195);
    EXPECT_FLOAT_EQ(highRight(c).y, 170);
    EXPECT_FLOAT_EQ(lowLeft(c).y, 140);
    // Across the column nothing moves; an inactive child keeps its place and takes none.
    EXPECT_FLOAT_EQ(RectTransform::frameOf(a).center().x, 230);
    EXPECT_FLOAT_EQ(hidden.getComponent<RectTransform>()->anchoredPosition.y, -77);
}

TEST_F(LayoutGroupTest, ARowLinesUpFromTheLeftEdgeOfAParentWithAnOffCentrePivot) {
    Node& strip = element("strip", {0, 0}, {300, 50});
    strip.getComponent<RectTransform>()->pivot = {0, 0.5f};  // the strip starts at the screen's centre
    auto& group = strip.addComponent<LayoutGroup>();
    group.direction = LayoutDirection::Horizontal;
    group.spacing = 10;
    Node& a = element("a", {0, 12}, {40, 40}, &strip);
    Node& b = element("b", {0, 0}, {60, 40}, &strip);
    b.getComponent<RectTransform>()->anchor = {1, -1};  // measured from the strip's right edge
    group.arrange();
    EXPECT_FLOAT_EQ(lowLeft(a).x, 200);
    EXPECT_FLOAT_EQ(lowLeft(b).x, 250);
    EXPECT_FLOAT_EQ(highRight(b).x, 310);
    EXPECT_FLOAT_EQ(RectTransform::frameOf(a).center().y, 162);
}

// Elements a component makes in its update are in place before the frame is drawn.
namespace {
class AddsACell : public Component {
public:
    Node* parent = nullptr;
    int made = 0;
    void onUpdate() override {
        if (made++ < 2) {
            Node& cell = app().createNode("cell", parent);
            cell.addComponent<RectTransform>().size = {100, 30};
        }
    }
};
}  // namespace

TEST_F(LayoutGroupTest, ChildrenMadeDuringAFrameArePlacedAfterItsUpdates) {
    Node& list = element("list", {0, 0}, {100, 300});
    list.addComponent<LayoutGroup>();
    list.addComponent<AddsACell>().parent = &list;
    frame();
    frame();
    ASSERT_EQ(list.children().size(), 2u);
    EXPECT_FLOAT_EQ(highRight(*list.children()[0]).y, 300);
    EXPECT_FLOAT_EQ(highRight(*list.children()[1]).y, 270);
}
