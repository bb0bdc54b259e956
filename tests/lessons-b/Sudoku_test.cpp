// The number tiles and boards: a sum board's reset and line checks, the drop rules of tiles (cells,
// other tiles, nothing), and the answer puzzle's judging.

#include <gtest/gtest.h>

#include "LessonFixture.h"
#include "lessons/Lesson2_7_Sudoku/Lesson2_7_Sudoku.h"
#include "lessons/Lesson2_7_Sudoku/SudokuCell.h"
#include "lessons/Lesson2_7_Sudoku/SudokuItem.h"
#include "lessons/Lesson2_7_Sudoku/SudokuSum.h"
#include "lessons/Lesson2_7_Sudoku/SudokuSystem.h"
#include "lessons/Lesson2_9/Lesson2_9.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/Text.h"

using namespace arbook;
using namespace arbook::lessontest;

namespace {

// Drives two number boards built from bare nodes. On the sum board a helper plays a whole drag on
// a tile with a chosen drop target, and the tests read back the links between tiles and cells, the
// screen places, the sum text and the line's colour. Each link has two ends, the cell's item and
// the tile's cell, and a drop has to keep them in step. On the answer board the tiles are linked
// to cells directly and CheckAnswer is called, so that only the judging and its panels are under
// test.
const Color kRight{0, 1, 0, 1};
const Color kWrong{1, 0, 0, 1};

// Two cells in one line with target sum 5, and three tiles (2, 3, 4) in a tray.
class SumBoardTest : public LessonTest {
protected:
    // Tiles get n = 2 + t, so the tray holds 2, 3 and 4 at x = -200, 0 and 200, while the cells
    // stand at x = -100 and 100. With a target of 5 only 2 and 3 make the line right, in either
    // order; 2 + 4 = 6 and 3 + 4 = 7 do not.
    SumBoardTest() {
        main = &panel("Main");
        result = &panel("Result");
        board = &panel("Board3");
        for (int c = 0; c < 2; ++c) {
            cells.push_back(&element("Cell" + std::to_string(c), {-100.0f + 200.0f * c, 300}, {100, 100}, board)
                                 .addComponent<SudokuCell>());
        }
        for (int t = 0; t < 3; ++t) {
            Node& n = element("Tile" + std::to_string(t), {-200.0f + 200.0f * t, -300}, {100, 100}, board);
            n.addComponent<CanvasGroup>();
            auto& tile = n.addComponent<SudokuItem>();
            tile.n = 2 + t;
            tiles.push_back(&tile);
        }
        Node& lineNode = element("Line", {0, 500}, {400, 50}, board);
        sumText = &element("Sum", {300, 500}, {100, 50}, board, false).addComponent<Text>();
        line = &lineNode.addComponent<SudokuSum>();
        line->sumText = sumText;
        line->sumCells = {cells[0], cells[1]};
        lesson = &adopt<Lesson2_7_Sudoku>("Lesson", [&](Lesson2_7_Sudoku& l) {
            l.canvasMain = main;
            l.canvasResult = result;
            l.canvas3 = board;
            l.canvas4 = &panel("Board4");
        });
        system = &adopt<SudokuSystem>("System", [&](SudokuSystem& s) {
            s.colorRight = kRight;
            s.colorWrong = kWrong;
            s.answerN = 5;
            s.allSudokuLine = {line};
            s.allSudokuItems = {tiles[0], tiles[1], tiles[2]};
        });
    }

    // A drag of `tile` dropped with `target` under the pointer (nullptr: nothing).
    void drop(SudokuItem& tile, Node* target) {
        PointerEvent e;
        e.position = screenPos(tile.node());
        tile.onBeginDrag(e);
        // The dragged tile lies under the pointer, so it must stop blocking raycasts for the
        // length of the drag, or it would hide whatever is below it.
        EXPECT_FALSE(tile.node().getComponent<CanvasGroup>()->blocksRaycasts);
        // The odd offset moves the tile off its start, so a later check that it came back cannot
        // pass merely because it never moved.
        e.position += Vec2(37, 41);
        tile.onDrag(e);
        tile.enterCell = target;
        tile.onEndDrag(e);
        EXPECT_TRUE(tile.node().getComponent<CanvasGroup>()->blocksRaycasts);
        // A target left over here would be taken by the next drag, even one that ends over
        // nothing.
        EXPECT_FALSE(tile.enterCell);
    }
    Color lineColor() const { return line->node().getComponent<Image>()->color; }

    Node *main, *result, *board;
    std::vector<SudokuCell*> cells;
    std::vector<SudokuItem*> tiles;
    SudokuSum* line;
    Text* sumText;
    Lesson2_7_Sudoku* lesson;
    SudokuSystem* system;
};

TEST_F(SumBoardTest, ActivationShowsZeroInWrongColourWithEveryTileHome) {
    drop(*tiles[0], &cells[0]->node());
    // Switching the node off and on runs the activation again, now with a tile on the board, so
    // the reset has something to undo: the sum goes from 2 back to 0 and both ends of the link are
    // cleared.
    system->node().setActive(false);
    system->node().setActive(true);
    EXPECT_EQ(SudokuSystem::instance.get(), system);
    EXPECT_EQ(sumText->text, "0");
    expectColor(lineColor(), 1, 0, 0);
    EXPECT_FALSE(cells[0]->item);
    EXPECT_FALSE(tiles[0]->cell);
    EXPECT_EQ(tiles[0]->node().getComponent<RectTransform>()->anchoredPosition, Vec2(-200, -300));
}

TEST_F(SumBoardTest, ADropOnNothingReturnsTheTileToWhereItsDragBegan) {
    drop(*tiles[0], &cells[0]->node());
    // This second drag begins on the cell, so the cell is the place to return to, not the tray,
    // and the link made by the first drop must survive.
    drop(*tiles[0], nullptr);
    EXPECT_EQ(screenPos(tiles[0]->node()), screenPos(cells[0]->node()));
    EXPECT_EQ(tiles[0]->cell.get(), cells[0]);
    EXPECT_EQ(cells[0]->item.get(), tiles[0]);
}

TEST_F(SumBoardTest, ADropOnItsOwnCellLeavesTheTileThere) {
    drop(*tiles[0], &cells[0]->node());
    // The target cell already holds a tile, but it is the dragged one, so there is nothing to swap
    // with. The sum stays 2: the tile is neither lost (0) nor counted twice (4).
    drop(*tiles[0], &cells[0]->node());
    EXPECT_EQ(tiles[0]->cell.get(), cells[0]);
    EXPECT_EQ(cells[0]->item.get(), tiles[0]);
    EXPECT_EQ(sumText->text, "2");
}

TEST_F(SumBoardTest, MovingATileToAnotherCellEmptiesTheFirst) {
    drop(*tiles[0], &cells[0]->node());
    drop(*tiles[0], &cells[1]->node());
    // The old cell has to let go of the tile as the new one takes it; otherwise the same tile
    // would stand in both cells and count twice in the sum.
    EXPECT_FALSE(cells[0]->item);
    EXPECT_EQ(cells[1]->item.get(), tiles[0]);
    EXPECT_EQ(screenPos(tiles[0]->node()), screenPos(cells[1]->node()));
}

TEST_F(SumBoardTest, ATrayTileOnACellTileTakesTheCellAndSendsTheOtherToItsStart) {
    drop(*tiles[0], &cells[0]->node());
    // Read before the drop, because the pushed-out tile goes to where the arriving tile's drag
    // began, here the place of the 4 at x = 200, and not to its own first place at x = -200.
    const Vec2 start = screenPos(tiles[2]->node());
    drop(*tiles[2], &tiles[0]->node());
    EXPECT_EQ(cells[0]->item.get(), tiles[2]);
    EXPECT_EQ(tiles[2]->cell.get(), cells[0]);
    EXPECT_FALSE(tiles[0]->cell);
    EXPECT_EQ(screenPos(tiles[2]->node()), screenPos(cells[0]->node()));
    EXPECT_EQ(screenPos(tiles[0]->node()), start);
}

// The reverse of the case before: the dragged tile brings the cell with it. The tray tile becomes
// the cell's item, and the dragged one ends in the tray without a cell.
TEST_F(SumBoardTest, ACellTileOnATrayTileGivesItsCellAway) {
    drop(*tiles[0], &cells[0]->node());
    const Vec2 trayPlace = screenPos(tiles[1]->node());
    drop(*tiles[0], &tiles[1]->node());
    EXPECT_EQ(cells[0]->item.get(), tiles[1]);
    EXPECT_EQ(tiles[1]->cell.get(), cells[0]);
    EXPECT_FALSE(tiles[0]->cell);
    EXPECT_EQ(screenPos(tiles[0]->node()), trayPlace);
}

TEST_F(SumBoardTest, TwoCellTilesSwapCells) {
    drop(*tiles[0], &cells[0]->node());
    drop(*tiles[1], &cells[1]->node());
    // With a cell on both sides the swap has to exchange the two cell links as well as the two
    // places: 2 ends in the second cell and 3 in the first.
    drop(*tiles[0], &tiles[1]->node());
    EXPECT_EQ(cells[0]->item.get(), tiles[1]);
    EXPECT_EQ(cells[1]->item.get(), tiles[0]);
    EXPECT_EQ(screenPos(tiles[0]->node()), screenPos(cells[1]->node()));
    EXPECT_EQ(screenPos(tiles[1]->node()), screenPos(cells[0]->node()));
}

// With no cell on either side only the places change. The empty links are checked too, since a
// swap must not invent a cell for a tile in the tray.
TEST_F(SumBoardTest, TwoTrayTilesSwapPlacesAndNoCellChanges) {
    const Vec2 a = screenPos(tiles[0]->node());
    const Vec2 b = screenPos(tiles[1]->node());
    drop(*tiles[0], &tiles[1]->node());
    EXPECT_EQ(screenPos(tiles[0]->node()), b);
    EXPECT_EQ(screenPos(tiles[1]->node()), a);
    EXPECT_FALSE(tiles[0]->cell);
    EXPECT_FALSE(tiles[1]->cell);
    EXPECT_FALSE(cells[0]->item);
}

TEST_F(SumBoardTest, ACellThatHoldsATileCountsAsThatTile) {
    drop(*tiles[0], &cells[0]->node());
    const Vec2 start = screenPos(tiles[1]->node());
    drop(*tiles[1], &cells[0]->node());  // the pointer reported the cell, not the tile on it
    EXPECT_EQ(cells[0]->item.get(), tiles[1]);
    EXPECT_FALSE(tiles[0]->cell);
    EXPECT_EQ(screenPos(tiles[0]->node()), start);
}

// No confirm call is made: each drop judges the line. The sums run 2, then 2 + 4 = 6, then 2 + 3 =
// 5 once the 3 is dropped on the 4 and takes its cell. Only the last equals answerN, so only then
// does the result appear.
TEST_F(SumBoardTest, TheDropThatMakesTheLastLineRightShowsTheResult) {
    drop(*tiles[0], &cells[0]->node());
    EXPECT_FALSE(result->activeInHierarchy());
    drop(*tiles[2], &cells[1]->node());  // 2 + 4: wrong
    EXPECT_EQ(sumText->text, "6");
    EXPECT_FALSE(result->activeInHierarchy());
    drop(*tiles[1], &tiles[2]->node());  // 2 + 3: right
    EXPECT_EQ(sumText->text, "5");
    expectColor(lineColor(), 0, 1, 0);
    EXPECT_TRUE(result->activeInHierarchy());
    // Prepare has to hide the board as well as the result, so that neither is left showing after a
    // finished round.
    lesson->Prepare();
    EXPECT_FALSE(result->activeInHierarchy());
    EXPECT_FALSE(board->activeInHierarchy());
}

// Three answer cells (1, 2, 3) and four tiles (1, 2, 3, 9).
class AnswerPuzzleTest : public LessonTest {
protected:
    AnswerPuzzleTest() {
        main = &panel("Main");
        result = &panel("Result");
        success = &panel("Success", result);
        failed = &panel("Failed", result);
        for (int c = 0; c < 3; ++c) {
            cells.push_back(&element("Cell" + std::to_string(c), {-200.0f + 200.0f * c, 300}, {100, 100}, main)
                                 .addComponent<SudokuCell>());
        }
        // The index and the number differ: tiles[0] to tiles[2] carry 1 to 3, and tiles[3] carries
        // 9, which is in no answer and so is wrong in every cell.
        for (int n : {1, 2, 3, 9}) {
            auto& tile = element("Tile" + std::to_string(n), {-300.0f + 100.0f * n, -300}, {100, 100}, main)
                             .addComponent<SudokuItem>();
            tile.n = n;
            tiles.push_back(&tile);
        }
        lesson = &adopt<Lesson2_9>("Lesson", [&](Lesson2_9& l) {
            l.canvasMain = main;
            l.canvasResult = result;
            l.panelSuccess = success;
            l.panelFailed = failed;
            l.colorRight = kRight;
            l.colorWrong = kWrong;
            l.cells = {cells[0], cells[1], cells[2]};
            l.items = {tiles[0], tiles[1], tiles[2], tiles[3]};
            l.answer = {1, 2, 3};
        });
    }
    // Writes both ends of the link without a drag. It does not undo an earlier link of the tile or
    // the cell, so use each of them once in a test.
    void put(int tile, int cell) {
        cells[cell]->item = tiles[tile];
        tiles[tile]->cell = cells[cell];
    }
    Color tileColor(int t) const { return tiles[t]->node().getComponent<Image>()->color; }

    Node *main, *result, *success, *failed;
    std::vector<SudokuCell*> cells;
    std::vector<SudokuItem*> tiles;
    Lesson2_9* lesson;
};

// Cell 0 holds 1 (right), cell 1 is empty and cell 2 holds 9 where 3 belongs. The filled cells are
// still coloured one by one, but a board with a gap is neither won nor failed: no panel and no log
// line.
TEST_F(AnswerPuzzleTest, AnEmptyCellColoursTheFilledOnesAndShowsNoResult) {
    EXPECT_FALSE(result->activeInHierarchy());
    put(0, 0);
    put(3, 2);
    // Taking the log position first limits the search to lines written by this check.
    const std::uint64_t from = app.log().nextSeq();
    lesson->CheckAnswer();
    expectColor(tileColor(0), 0, 1, 0);
    expectColor(tileColor(3), 1, 0, 0);
    EXPECT_FALSE(result->activeInHierarchy());
    EXPECT_FALSE(logged("Win", from) || logged("Failed", from));
}

TEST_F(AnswerPuzzleTest, OneWrongTileShowsTheFailurePanelAndOnlyItIsWrong) {
    put(0, 0);
    put(1, 1);
    put(3, 2);
    const std::uint64_t from = app.log().nextSeq();
    lesson->CheckAnswer();
    expectColor(tileColor(0), 0, 1, 0);
    expectColor(tileColor(1), 0, 1, 0);
    expectColor(tileColor(3), 1, 0, 0);
    expectColor(tileColor(2), 1, 1, 1);  // not placed: untouched
    EXPECT_TRUE(logged("Failed", from));
    EXPECT_TRUE(result->activeInHierarchy());
    EXPECT_TRUE(failed->activeSelf());
    EXPECT_FALSE(success->activeSelf());
}

TEST_F(AnswerPuzzleTest, ARightBoardWinsAndReactivationKeepsTilesAndColours) {
    put(0, 0);
    put(1, 1);
    put(2, 2);
    const std::uint64_t from = app.log().nextSeq();
    lesson->CheckAnswer();
    EXPECT_TRUE(logged("Win", from));
    EXPECT_TRUE(success->activeSelf());
    EXPECT_FALSE(failed->activeSelf());
    // Reactivation hides the result and brings back the main canvas, but unlike the sum board it
    // leaves the tiles in their cells with their colours.
    lesson->node().setActive(false);
    lesson->node().setActive(true);
    EXPECT_FALSE(result->activeInHierarchy());
    EXPECT_TRUE(main->activeInHierarchy());
    EXPECT_EQ(cells[2]->item.get(), tiles[2]);
    expectColor(tileColor(2), 0, 1, 0);
}

TEST_F(AnswerPuzzleTest, AnAnswerWithoutACellNeverCompletes) {
    // The answer has four numbers for three cells. The three placed tiles are all right, yet the
    // fourth number can never be filled, so the check ends like one with an empty cell.
    lesson->answer = {1, 2, 3, 4};
    put(0, 0);
    put(1, 1);
    put(2, 2);
    lesson->CheckAnswer();
    EXPECT_FALSE(result->activeInHierarchy());
}

}  // namespace
