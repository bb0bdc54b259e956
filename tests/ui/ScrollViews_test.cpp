// Scroll views: normalized positions and content placement, drags, views that follow each other, and
// the paged view.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/ScrollRect.h"

using namespace arbook;
using namespace arbook::uitest;

class ScrollViewsTest : public UiTest {
protected:
    // A 100x100 view at the screen centre with a 100x300 content.
    ScrollRect& view(const std::string& name, Vec2 anchored) {
        Node& v = element(name, anchored, {100, 100});
        auto& s = v.addComponent<ScrollRect>();
        s.content = element(name + "Content", {0, 0}, {100, 300}, &v).getComponent<RectTransform>();
        return s;
    }
    void drag(Vec2 from, Vec2 to) {
        input->press(from);
        frame();
        input->moveTo(to);
        frame();
        input->release(to);
        frame();
    }
};

TEST_F(ScrollViewsTest, NormalizedPositionPlacesContent) {
    ScrollRect& s = view("v", {0, 0});
    frame();
    // y 1: the content's top at the view's top (200).
    EXPECT_EQ(s.content->frame().boundsMax().y, 200);
    s.setNormalizedY(0);
    EXPECT_EQ(s.content->frame().boundsMin().y, 100);
    s.setNormalizedY(0.5f);
    EXPECT_EQ(s.content->frame().boundsMin().y, 0);
    s.setNormalizedY(7);  // clamped
    EXPECT_EQ(s.normalizedY, 1);
}

TEST_F(ScrollViewsTest, DragScrollsWithinTheContentAndReports) {
    ScrollRect& s = view("v", {0, 0});
    std::vector<float> ys;
    s.onValueChanged.addListener([&ys](float, float y) { ys.push_back(y); });
    frame();
    drag({200, 150}, {200, 200});  // content up by 50 of the 200 that can scroll
    EXPECT_FLOAT_EQ(s.normalizedY, 0.75f);
    EXPECT_EQ(s.content->frame().boundsMax().y, 250);
    drag({200, 150}, {200, 400});  // past the bottom end: stops there
    EXPECT_EQ(s.normalizedY, 0);
    EXPECT_EQ(ys, (std::vector<float>{0.75f, 0}));
    s.horizontal = false;
    s.vertical = false;
    drag({200, 150}, {150, 100});
    EXPECT_EQ(ys.size(), 2u);
}

TEST_F(ScrollViewsTest, TwoViewsFollowingEachOtherSettleAtOnce) {
    ScrollRect& a = view("a", {-100, 0});
    ScrollRect& b = view("b", {100, 0});
    int aFired = 0, bFired = 0;
    a.onValueChanged.addListener([&](float, float y) {
        ++aFired;
        b.setNormalizedY(y);
    });
    b.onValueChanged.addListener([&](float, float y) {
        ++bFired;
        a.setNormalizedY(y);
    });
    frame();
    a.setNormalizedY(0.3f);
    EXPECT_FLOAT_EQ(b.normalizedY, 0.3f);
    EXPECT_EQ(aFired, 1);
    EXPECT_EQ(bFired, 1);
    // The horizontal position is not copied.
    a.setNormalizedX(1);
    EXPECT_EQ(b.normalizedX, 0);
}

TEST_F(ScrollViewsTest, PagedViewSwipesSnapsAndReportsPages) {
    Node& v = element("help", {0, 0}, {100, 100});
    auto& paged = v.addComponent<PagedScrollView>();
    Node& content = element("pages", {0, 0}, {300, 100}, &v, false);
    for (int i = 0; i < 3; ++i) element("page" + std::to_string(i), {100.0f * static_cast<float>(i), 0}, {100, 100}, &content);
    paged.content = content.getComponent<RectTransform>();
    std::vector<int> pages;
    paged.onPageChanged.addListener([&pages](int p) { pages.push_back(p); });
    frame();
    EXPECT_EQ(paged.pageCount(), 3);

    drag({220, 150}, {140, 150});  // a swipe left of 80: the next page
    EXPECT_EQ(paged.currentPage, 1);
    EXPECT_EQ(paged.content->anchoredPosition, Vec2(-100, 0));
    drag({200, 150}, {180, 150});  // too short: springs back
    EXPECT_EQ(paged.currentPage, 1);
    EXPECT_EQ(paged.content->anchoredPosition, Vec2(-100, 0));
    paged.goToPage(10);  // clamped to the last
    EXPECT_TRUE(paged.isLastPage());
    paged.nextPage();  // nothing past the end
    paged.previousPage();
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 1}));
    // An inactive page does not count.
    content.child(2)->setActive(false);
    EXPECT_EQ(paged.pageCount(), 2);
    EXPECT_TRUE(paged.isLastPage());
}
