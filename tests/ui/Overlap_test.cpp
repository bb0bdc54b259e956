// 2D trigger overlaps between UI rectangles: enter, stay and exit reports, their order, and what
// ends an overlap.

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Overlap2DHandler.h"
#include "platform/ui/RectOverlap2D.h"
#include "platform/ui/RectTrigger2D.h"

using namespace arbook;
using namespace arbook::uitest;

namespace {
// Writes "kind:self>other" for each report on its node.
class OverlapLog : public Component, public Overlap2DHandler {
public:
    std::vector<std::string>* out = nullptr;
    void onOverlapEnter(RectTrigger2D& other) override { add("enter", other); }
    void onOverlapStay(RectTrigger2D& other) override { add("stay", other); }
    void onOverlapExit(RectTrigger2D& other) override { add("exit", other); }

private:
    void add(const char* kind, RectTrigger2D& other) {
        out->push_back(std::string(kind) + ":" + node().name() + ">" + other.node().name());
    }
};
}  // namespace

class OverlapTest : public UiTest {
protected:
    // A 50x50 trigger; `logged` adds an OverlapLog on its node.
    Node& trigger(const std::string& name, Vec2 anchored, bool logged) {
        Node& n = element(name, anchored, {50, 50});
        n.addComponent<RectTrigger2D>();
        if (logged) n.addComponent<OverlapLog>().out = &events;
        return n;
    }
    void moveTo(Node& n, Vec2 anchored) { n.getComponent<RectTransform>()->anchoredPosition = anchored; }
};

TEST_F(OverlapTest, EnterStayExitAsTheBlockMoves) {
    Node& block = trigger("block", {-200, 0}, true);
    trigger("cell", {0, 0}, false);
    frame();
    EXPECT_TRUE(events.empty());
    moveTo(block, {10, 0});
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"enter:block>cell", "stay:block>cell"}));
    events.clear();
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"stay:block>cell"}));
    events.clear();
    moveTo(block, {50, 0});  // edge to edge: no longer overlapping
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"exit:block>cell"}));
    events.clear();
    frame();
    EXPECT_TRUE(events.empty());
}

TEST_F(OverlapTest, BothSidesHearAndExitsComeBeforeEnters) {
    Node& block = trigger("block", {0, 0}, true);
    trigger("cellA", {0, 0}, true);
    trigger("cellB", {60, 0}, true);
    frame();
    events.clear();
    moveTo(block, {60, 0});  // from A straight onto B in one frame
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"exit:block>cellA", "exit:cellA>block", "enter:block>cellB",
                                                "enter:cellB>block", "stay:block>cellB", "stay:cellB>block"}));
}

TEST_F(OverlapTest, SwitchingOffOrDeactivatingEndsTheOverlap) {
    trigger("block", {0, 0}, true);
    Node& cell = trigger("cell", {10, 10}, false);
    frame();
    events.clear();
    cell.getComponent<RectTrigger2D>()->setEnabled(false);
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"exit:block>cell"}));
    events.clear();
    cell.getComponent<RectTrigger2D>()->setEnabled(true);
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"enter:block>cell", "stay:block>cell"}));
    events.clear();
    cell.setActive(false);
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"exit:block>cell"}));
    // A destroyed partner ends the overlap without a report naming it.
    cell.setActive(true);
    frame();
    events.clear();
    cell.destroy();
    frame();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(app.service<RectOverlap2D>().overlapCount(), 0u);
}

TEST_F(OverlapTest, TurnedParentTurnsTheAreas) {
    // A long piece in a tray that is turned a quarter: its 150x10 trigger now stands upright.
    Node& tray = element("tray", {0, 0}, {10, 10}, nullptr, false);
    tray.getComponent<RectTransform>()->rotation = -90;
    Node& stick = element("stick", {0, 0}, {150, 10}, &tray, false);
    stick.addComponent<RectTrigger2D>();
    stick.addComponent<OverlapLog>().out = &events;
    trigger("above", {0, 60}, false);  // over the upright stick's upper end
    trigger("beside", {60, 0}, false);  // where the unturned stick would reach
    frame();
    EXPECT_EQ(events, (std::vector<std::string>{"enter:stick>above", "stay:stick>above"}));
}

TEST_F(OverlapTest, SizeOverridesTheAreaAroundTheCentre) {
    Node& block = trigger("block", {0, 0}, true);
    block.getComponent<RectTrigger2D>()->size = {10, 10};
    trigger("cell", {40, 0}, false);  // overlaps the full rectangle, not the small area
    frame();
    EXPECT_TRUE(events.empty());
    block.getComponent<RectTrigger2D>()->size = {0, 0};
    frame();
    EXPECT_EQ(events.front(), "enter:block>cell");
}
