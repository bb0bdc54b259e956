// The stick puzzle's drop rules: sticks take a cell's place and turn under the cell's node, trade places
// with other sticks (and cells), go back on a drop on nothing; figures show their button when complete.

#include <gtest/gtest.h>

#include "LessonFixture.h"
#include "lessons/Lesson2_6/Lesson2_6.h"
#include "lessons/Lesson2_6/StickCell.h"
#include "lessons/Lesson2_6/StickGroup.h"
#include "lessons/Lesson2_6/StickItem.h"
#include "platform/anim/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvent.h"

using namespace arbook;
using namespace arbook::lessontest;

namespace {

// Figure 1 with two cells (one turned 90 degrees), figure 2 with one cell, and three tray sticks.
class SticksTest : public LessonTest {
protected:
    SticksTest() {
        Node& figures = panel("Figures");
        for (int c = 0; c < 3; ++c) {
            Node& n = element("Cell" + std::to_string(c), {-300.0f + 300.0f * c, 400}, {200, 40}, &figures);
            // Only this cell is turned, so a stick that takes it over shows 90 degrees, which no
            // tray stick has at the start.
            if (c == 1) n.getComponent<RectTransform>()->rotation = 90;
            cells.push_back(&n.addComponent<StickCell>());
        }
        tray = &element("Tray", {0, -500}, {900, 300}, canvas, false);
        for (int s = 0; s < 3; ++s) {
            Node& n = element("Stick" + std::to_string(s), {-300.0f + 300.0f * s, 0}, {200, 40}, tray);
            // The sticks start at 0, 10 and 20 degrees, so a turn tells which stick's place was
            // taken over.
            n.getComponent<RectTransform>()->rotation = 10.0f * s;
            n.addComponent<CanvasGroup>();
            sticks.push_back(&n.addComponent<StickItem>());
        }
        button1 = &panel("Button1");
        button2 = &panel("Button2");
        button1->setActive(false);
        button2->setActive(false);
        group1 = &figure("Figure1", {cells[0], cells[1]}, button1);
        group2 = &figure("Figure2", {cells[2]}, button2);
        // The lesson enters the scene last, with its groups already set, when the cells, sticks
        // and figures exist.
        lesson = &adopt<Lesson2_6>("Lesson", [&](Lesson2_6& l) { l.stickGroups = {group1, group2}; });
    }
    // Builds a figure whose animator sits on the same node. Animators are stored in the order of
    // the calls, so anims[0] belongs to group1.
    StickGroup& figure(const std::string& name, std::vector<Ref<StickCell>> groupCells, Node* button) {
        Node& n = app.createNode(name);
        anims.push_back(&n.addComponent<Animator>());
        auto& g = n.addComponent<StickGroup>();
        g.anim = anims.back();
        g.cells = std::move(groupCells);
        g.btnAnimation = button;
        return g;
    }
    // Plays a whole drag by calling the handlers in order. The target is given by hand, null
    // meaning a drop on nothing, so these tests check the drop rules apart from the search for a
    // target, which the last test covers.
    void drop(StickItem& stick, Node* target) {
        PointerEvent e;
        e.position = screenPos(stick.node());
        stick.onBeginDrag(e);
        EXPECT_EQ(stick.node().parent(), tray);
        // While dragged, the stick must let raycasts through, or it would cover the stick or cell
        // beneath the pointer. The drop has to turn blocking on again.
        EXPECT_FALSE(stick.node().getComponent<CanvasGroup>()->blocksRaycasts);
        // The stick is moved by an odd offset first, so a drop that leaves it where it was let go
        // cannot pass for a return or a snap into a cell.
        e.position += Vec2(51, -23);
        stick.onDrag(e);
        // Set just before onEndDrag, which acts on it.
        stick.enterCell = target;
        stick.onEndDrag(e);
        EXPECT_TRUE(stick.node().getComponent<CanvasGroup>()->blocksRaycasts);
    }
    // The turn on screen includes that of the parents: a stick with no turn of its own under the
    // cell at 90 degrees reads 90.
    static float turn(const Node& n) { return RectTransform::frameOf(n).rotation; }
    // The link between stick and cell is kept on both sides, so both are checked, along with
    // parent, place and turn.
    void expectAt(const StickItem& s, const StickCell& c) {
        EXPECT_EQ(s.cell.get(), &c);
        EXPECT_EQ(c.item.get(), &s);
        EXPECT_EQ(s.node().parent(), &c.node());
        EXPECT_EQ(screenPos(s.node()), screenPos(c.node()));
        EXPECT_FLOAT_EQ(turn(s.node()), turn(c.node()));
    }

    // Plain pointers to components on nodes that the app owns; they hold only while those nodes
    // live.
    std::vector<StickCell*> cells;
    std::vector<StickItem*> sticks;
    std::vector<Animator*> anims;
    Node *tray, *button1, *button2;
    StickGroup *group1, *group2;
    Lesson2_6* lesson;
};

TEST_F(SticksTest, CreationRecordsTheTrayAndTheLesson) {
    // The sticks were created under the tray, and that parent is the one recorded.
    EXPECT_EQ(sticks[0]->originParent.get(), tray);
    EXPECT_EQ(Lesson2_6::instance.get(), lesson);
}

TEST_F(SticksTest, ADropOnNothingReturnsPlaceAndTurn) {
    const Vec2 place = screenPos(sticks[1]->node());
    drop(*sticks[1], nullptr);
    EXPECT_EQ(screenPos(sticks[1]->node()), place);
    EXPECT_FLOAT_EQ(turn(sticks[1]->node()), 10);
    // The dragged stick stays the shared instance after its drop has ended.
    EXPECT_EQ(StickItem::instance.get(), sticks[1]);
}

TEST_F(SticksTest, AStickInACellDroppedOnNothingKeepsItsCellUnderTheTray) {
    drop(*sticks[0], &cells[1]->node());
    drop(*sticks[0], nullptr);
    // The stick still belongs to the cell although its node now hangs under the tray. It therefore
    // needs the cell's 90 degrees itself, as the tray adds none.
    EXPECT_EQ(sticks[0]->cell.get(), cells[1]);
    EXPECT_EQ(sticks[0]->node().parent(), tray);
    EXPECT_EQ(screenPos(sticks[0]->node()), screenPos(cells[1]->node()));
    EXPECT_FLOAT_EQ(turn(sticks[0]->node()), 90);
}

TEST_F(SticksTest, ADropIntoACellTakesItsTurn) {
    drop(*sticks[0], &cells[1]->node());
    expectAt(*sticks[0], *cells[1]);
    EXPECT_FLOAT_EQ(turn(sticks[0]->node()), 90);
}

TEST_F(SticksTest, ATrayStickOnACellStickTakesTheCellAndSendsTheOtherToTheTray) {
    drop(*sticks[0], &cells[1]->node());
    // Read before the drop, because the displaced stick must land where the dragged one started,
    // with its 20 degrees.
    const Vec2 start = screenPos(sticks[2]->node());
    drop(*sticks[2], &sticks[0]->node());
    expectAt(*sticks[2], *cells[1]);
    EXPECT_FALSE(sticks[0]->cell);
    EXPECT_EQ(sticks[0]->node().parent(), tray);
    EXPECT_EQ(screenPos(sticks[0]->node()), start);
    EXPECT_FLOAT_EQ(turn(sticks[0]->node()), 20);
}

TEST_F(SticksTest, TwoCellSticksSwapCellsPlacesAndTurns) {
    drop(*sticks[0], &cells[0]->node());
    drop(*sticks[1], &cells[1]->node());
    // Stick 0 goes from the level cell to the one at 90 degrees and stick 1 the other way, so a
    // swap that left out the turns would fail.
    drop(*sticks[0], &sticks[1]->node());
    expectAt(*sticks[0], *cells[1]);
    expectAt(*sticks[1], *cells[0]);
}

TEST_F(SticksTest, TwoTraySticksSwapPlacesAndNoCellChanges) {
    const Vec2 a = screenPos(sticks[0]->node());
    const Vec2 b = screenPos(sticks[1]->node());
    drop(*sticks[0], &sticks[1]->node());
    EXPECT_EQ(screenPos(sticks[0]->node()), b);
    EXPECT_EQ(screenPos(sticks[1]->node()), a);
    // Turns of 0 and 10 degrees change hands together with the places.
    EXPECT_FLOAT_EQ(turn(sticks[0]->node()), 10);
    EXPECT_FLOAT_EQ(turn(sticks[1]->node()), 0);
    EXPECT_EQ(sticks[0]->node().parent(), tray);
    EXPECT_EQ(sticks[1]->node().parent(), tray);
    for (StickCell* c : cells) EXPECT_FALSE(c->item);
}

TEST_F(SticksTest, TheDropThatFillsAFigureShowsOnlyItsButton) {
    drop(*sticks[0], &cells[0]->node());
    // Figure 1 has two cells, so after one stick it is still incomplete.
    EXPECT_FALSE(button1->activeSelf());
    drop(*sticks[1], &cells[1]->node());
    EXPECT_TRUE(button1->activeSelf());
    EXPECT_FALSE(button2->activeSelf());
    // Once shown it stays, even when the figure is no longer complete.
    drop(*sticks[1], &cells[2]->node());
    // Moving stick 1 empties a cell of figure 1 and fills the only cell of figure 2, so this one
    // drop breaks one figure and completes the other.
    EXPECT_FALSE(group1->CheckComplete());
    EXPECT_TRUE(button1->activeSelf());
    EXPECT_TRUE(button2->activeSelf());
}

TEST_F(SticksTest, ClickAnimFiresActionAndAFigureWithoutCellsIsComplete) {
    group1->ClickAnim();
    EXPECT_EQ(anims[0]->triggerCount("Action"), 1);
    group1->cells.clear();
    // With no cells there is none left to fill, so the figure counts as complete.
    EXPECT_TRUE(group1->CheckComplete());
}

TEST_F(SticksTest, TheDropTargetIsTheNearestStickOrCellUnderThePointer) {
    // The stick now lies under the cell's node, so the label has both a stick and a cell above it.
    // The stick is nearer and must win.
    drop(*sticks[0], &cells[1]->node());
    // The handler writes the target to the shared instance. This has to follow the drop above,
    // which made stick 0 the instance.
    StickItem::instance = sticks[2];
    Node& label = app.createNode("Label", &sticks[0]->node());  // an element inside the stick in the cell
    PointerEvent e;
    const std::vector<std::pair<Node*, Node*>> cases = {
        {&label, &sticks[0]->node()},          // inside a stick that lies in a cell: the stick
        {&sticks[0]->node(), &sticks[0]->node()},
        {&cells[2]->node(), &cells[2]->node()},  // an empty cell
        {&sticks[2]->node(), nullptr},         // the dragged stick itself is no target
        {tray, nullptr},                       // the tray is no target
        {nullptr, nullptr},                    // nothing under the pointer
    };
    for (const auto& [hit, expected] : cases) {
        sticks[2]->enterCell = &cells[0]->node();  // a stale target is always replaced
        e.hit = hit;
        // The event always goes to cell 0, yet the target expected depends on the node hit alone.
        cells[0]->onPointerLeave(e);
        EXPECT_EQ(sticks[2]->enterCell.get(), expected) << (hit ? hit->path() : "none");
    }
}

}  // namespace
