// The block puzzle with real overlaps: cell colours while a piece is over the grid, placement only over
// free cells, shape numbers of long pieces by the tray's turn, judging a full grid, SwapRot, Prepare.

#include <gtest/gtest.h>

#include "LessonFixture.h"
#include "lessons/Lesson2_8/BlockCell.h"
#include "lessons/Lesson2_8/BlockGroup.h"
#include "lessons/Lesson2_8/BlockItem.h"
#include "lessons/Lesson2_8/Lesson2_8.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectTrigger2D.h"

using namespace arbook;
using namespace arbook::lessontest;

namespace {

class BlockPuzzleTest : public LessonTest {
protected:
    // A 1 by 2 grid at y = 0 and two long pieces of two blocks each in a tray lower down.
    BlockPuzzleTest() {
        main = &panel("Main");
        input = &panel("Input", main);
        result = &panel("Result");
        success = &panel("Success", result);
        failed = &panel("Failed", result);
        tray = &element("Tray", {0, -600}, {600, 400}, input, false);
        Node& grid = panel("Grid", input);
        for (int c = 0; c < 2; ++c) {
            Node& n = element("C" + std::to_string(c), {-50.0f + 100.0f * c, 0}, {100, 100}, &grid);
            n.setTag("BlockCell");
            n.addComponent<RectTrigger2D>();
            cells.push_back(&n.addComponent<BlockCell>());
        }
        pieceA = &piece("A", {-200, 0});
        pieceB = &piece("B", {200, 0});
        lesson = &adopt<Lesson2_8>("Lesson", [&](Lesson2_8& l) {
            l.canvasMain = main;
            l.canvasInput = input;
            l.canvasResult = result;
            l.panelSuccess = success;
            l.panelFailed = failed;
            l.panel4_1 = tray;
            l.blockGroups = {pieceA, pieceB};
            l.cell2Ds = {Cell2D{{cells[0], cells[1]}}};
        });
        frames(1);
    }

    // A piece whose pivot is its first block; its second block lies one cell to the right.
    BlockGroup& piece(const std::string& name, Vec2 anchored) {
        Node& p = element(name, anchored, {100, 100}, tray, false);
        auto& g = p.addComponent<BlockGroup>();
        for (int k = 0; k < 2; ++k) {
            Node& b = element(name + std::to_string(k), {100.0f * k, 0}, {100, 100}, &p);
            b.addComponent<RectTrigger2D>();
            auto& item = b.addComponent<BlockItem>();
            item.isStick = true;
            g.blocks.push_back(&item);
        }
        return g;
    }

    // Drags a piece so that its pivot lies at `to`, lets the overlaps report, and drops it.
    void dragTo(BlockGroup& g, Vec2 to) {
        PointerEvent e;
        e.position = screenPos(g.node());
        g.onBeginDrag(e);
        e.position = to;
        g.onDrag(e);
        frames(2);
        g.onEndDrag(e);
        frames(1);
    }
    Color cellColor(int c) const { return cells[c]->node().getComponent<Image>()->color; }
    BlockItem& block(BlockGroup& g, int k) { return *g.blocks[k]; }

    Node *main, *input, *result, *success, *failed, *tray;
    std::vector<BlockCell*> cells;
    BlockGroup *pieceA, *pieceB;
    Lesson2_8* lesson;
};

TEST_F(BlockPuzzleTest, PrepareShowsThePuzzleAndLogsEveryRow) {
    EXPECT_TRUE(main->activeInHierarchy());
    EXPECT_TRUE(input->activeInHierarchy());
    EXPECT_FALSE(result->activeInHierarchy());
    EXPECT_TRUE(logged("Cell 1"));
    EXPECT_FALSE(logged("Cell 2"));
    EXPECT_EQ(Lesson2_8::instance.get(), lesson);
}

TEST_F(BlockPuzzleTest, CellsLightGreenUnderAPieceAndWhiteWhenItLeaves) {
    PointerEvent e;
    e.position = screenPos(pieceA->node());
    pieceA->onBeginDrag(e);
    e.position = screenPos(cells[0]->node());
    pieceA->onDrag(e);
    frames(1);
    expectColor(cellColor(0), 0, 1, 0);
    expectColor(cellColor(1), 0, 1, 0);
    EXPECT_TRUE(pieceA->CheckIsPlace());
    EXPECT_EQ(block(*pieceA, 0).tmpCell.get(), cells[0]);

    e.position = screenPos(pieceA->node()) + Vec2(0, 500);  // off the grid
    pieceA->onDrag(e);
    frames(1);
    expectColor(cellColor(0), 1, 1, 1);
    expectColor(cellColor(1), 1, 1, 1);
    EXPECT_FALSE(pieceA->CheckIsPlace());
    EXPECT_FALSE(block(*pieceA, 1).tmpCell);
}

TEST_F(BlockPuzzleTest, APieceHalfOffTheGridSnapsBackAndNoBlockMoves) {
    const Vec2 home = screenPos(pieceA->node());
    dragTo(*pieceA, screenPos(cells[1]->node()));  // the second block hangs off the grid
    EXPECT_EQ(screenPos(pieceA->node()), home);
    EXPECT_EQ(block(*pieceA, 0).node().parent(), &pieceA->node());
    EXPECT_EQ(block(*pieceA, 1).node().parent(), &pieceA->node());
    EXPECT_FALSE(cells[0]->item);
    EXPECT_FALSE(cells[1]->item);
}

TEST_F(BlockPuzzleTest, PlacedLongPieceTakesLandscapeNumbersAndTheFullGridIsJudged) {
    const Vec2 home = screenPos(pieceA->node());
    const std::uint64_t from = app.log().nextSeq();
    dragTo(*pieceA, screenPos(cells[0]->node()));
    EXPECT_EQ(screenPos(pieceA->node()), home);  // the empty piece is back in the tray
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(cells[k]->item.get(), &block(*pieceA, k));
        EXPECT_EQ(block(*pieceA, k).node().parent(), &cells[k]->node());
        EXPECT_EQ(screenPos(block(*pieceA, k).node()), screenPos(cells[k]->node()));
        EXPECT_EQ(block(*pieceA, k).i, 4);
        EXPECT_EQ(block(*pieceA, k).j, 1);
    }
    // A block resting in its cell keeps overlapping it: the taken cell shows red under it.
    expectColor(cellColor(0), 1, 0, 0);
    EXPECT_TRUE(logged("Win", from));
    EXPECT_TRUE(result->activeInHierarchy());
    EXPECT_TRUE(success->activeSelf());
    EXPECT_FALSE(failed->activeSelf());
}

TEST_F(BlockPuzzleTest, APieceOverTakenCellsIsRefused) {
    dragTo(*pieceA, screenPos(cells[0]->node()));
    const Vec2 homeB = screenPos(block(*pieceB, 0).node());
    dragTo(*pieceB, screenPos(cells[0]->node()));
    EXPECT_EQ(block(*pieceB, 0).node().parent(), &pieceB->node());
    EXPECT_EQ(screenPos(block(*pieceB, 0).node()), homeB);
    EXPECT_EQ(cells[0]->item.get(), &block(*pieceA, 0));
}

TEST_F(BlockPuzzleTest, PortraitTrayGivesOneAndFourAndAWrongGridFails) {
    lesson->isPotrait = true;
    block(*pieceA, 1).isStick = false;  // keeps its scene numbers (0, 0): the row's j differ
    const std::uint64_t from = app.log().nextSeq();
    dragTo(*pieceA, screenPos(cells[0]->node()));
    EXPECT_EQ(block(*pieceA, 0).i, 1);
    EXPECT_EQ(block(*pieceA, 0).j, 4);
    EXPECT_EQ(block(*pieceA, 1).j, 0);
    EXPECT_TRUE(logged("Failed", from));
    EXPECT_FALSE(logged("Win", from));
    EXPECT_TRUE(failed->activeSelf());
    EXPECT_FALSE(success->activeSelf());
    EXPECT_TRUE(result->activeInHierarchy());
}

TEST_F(BlockPuzzleTest, AGridWithAnEmptyCellShowsNothing) {
    lesson->cell2Ds = {Cell2D{{cells[0], cells[1]}}, Cell2D{{nullptr}}};
    dragTo(*pieceA, screenPos(cells[0]->node()));
    EXPECT_FALSE(result->activeInHierarchy());
    EXPECT_FALSE(logged("Win"));
    EXPECT_FALSE(logged("Failed"));
}

TEST_F(BlockPuzzleTest, SwapRotTurnsThePanelBackAndForth) {
    lesson->isPotrait = true;
    lesson->SwapRot();
    EXPECT_FLOAT_EQ(tray->getComponent<RectTransform>()->screenRotation(), -90);
    EXPECT_FALSE(lesson->isPotrait);
    lesson->SwapRot();
    EXPECT_FLOAT_EQ(tray->getComponent<RectTransform>()->screenRotation(), 0);
    EXPECT_TRUE(lesson->isPotrait);
}

TEST_F(BlockPuzzleTest, PrepareEmptiesAndWhitensEveryCellAndBringsBlocksHome) {
    dragTo(*pieceA, screenPos(cells[0]->node()));
    ASSERT_TRUE(result->activeInHierarchy());
    block(*pieceA, 1).node().getComponent<RectTransform>()->rotation = 30;
    pieceA->node().setActive(false);
    lesson->Prepare();
    EXPECT_FALSE(result->activeInHierarchy());
    EXPECT_TRUE(pieceA->node().activeSelf());
    for (int k = 0; k < 2; ++k) {
        EXPECT_FALSE(cells[k]->item);
        expectColor(cellColor(k), 1, 1, 1);
        auto* rt = block(*pieceA, k).node().getComponent<RectTransform>();
        EXPECT_EQ(block(*pieceA, k).node().parent(), &pieceA->node());
        EXPECT_EQ(rt->anchoredPosition, Vec2(100.0f * k, 0));
        EXPECT_FLOAT_EQ(rt->rotation, 0);
    }
}

TEST_F(BlockPuzzleTest, OnlyTriggersTaggedBlockCellCount) {
    Node& other = element("Other", {0, -300}, {100, 100}, input);
    other.addComponent<RectTrigger2D>();
    auto& untagged = other.addComponent<BlockCell>();  // a cell component, but not tagged as one
    PointerEvent e;
    e.position = screenPos(pieceA->node());
    pieceA->onBeginDrag(e);
    e.position = screenPos(other);
    pieceA->onDrag(e);
    frames(1);
    expectColor(untagged.node().getComponent<Image>()->color, 1, 1, 1);
    EXPECT_FALSE(block(*pieceA, 0).canPlace);
    EXPECT_FALSE(block(*pieceA, 0).tmpCell);
}

TEST_F(BlockPuzzleTest, TwoBlocksOverOneCellAreNotPlaced) {
    // Both blocks report the same free cell (a block over two cells keeps the last one reported):
    // placing both would put two blocks in one cell and lose one of them.
    for (int k = 0; k < 2; ++k) {
        block(*pieceA, k).canPlace = true;
        block(*pieceA, k).tmpCell = cells[0];
    }
    EXPECT_TRUE(pieceA->CheckIsPlace());
    PointerEvent e;
    e.position = screenPos(pieceA->node());
    pieceA->onBeginDrag(e);
    pieceA->onEndDrag(e);
    EXPECT_FALSE(cells[0]->item);
    EXPECT_EQ(block(*pieceA, 0).node().parent(), &pieceA->node());
    EXPECT_EQ(block(*pieceA, 1).node().parent(), &pieceA->node());
}

}  // namespace
