// Judging a block grid from the blocks' shape numbers: a column shares one i, a row one j.

#include <gtest/gtest.h>

#include "lessons/Lesson2_8/BlockGridJudge.h"

using namespace arbook;
using Shape = BlockGridJudge::Shape;
using Verdict = BlockGridJudge::Verdict;
using Grid = std::vector<std::vector<std::optional<Shape>>>;

namespace {
// One row of the table. The outer vector of grid holds the rows, the inner one the cells from left
// to right, and nullopt stands for an empty cell.
struct Case {
    const char* what;
    Grid grid;
    Verdict expected;
};

class BlockGridJudgeTable : public ::testing::TestWithParam<Case> {};

TEST_P(BlockGridJudgeTable, Judges) {
    const Case& c = GetParam();
    // The description is printed on failure, as the generated test names carry only an index.
    EXPECT_EQ(BlockGridJudge::judge(c.grid), c.expected) << c.what;
}

// The numbers are given as i, then j. A grid of equal pieces is right whatever their shape,
// because every i and every j agrees.
const Shape kLandscape{4, 1};  // a long piece lying along a row
const Shape kPortrait{1, 4};   // a long piece standing in a column
const Shape kSquare{2, 2};

// Each wrong grid breaks one rule only. Shapes (3,1), (3,2), (5,3) stacked in one column have
// nothing to disagree with in their rows, but i runs 3, 3, 5. In the middle-block case (2,3) keeps
// its column's i of 2 and breaks its row's j. In the last case the second cell of the upper row
// has no partner below, so only i = 1 and 1 are compared.
INSTANTIATE_TEST_SUITE_P(
    Grids, BlockGridJudgeTable,
    ::testing::Values(
        Case{"an empty grid is full and right", {}, Verdict::Right},
        Case{"one empty cell leaves the grid unjudged",
             {{kSquare, kSquare}, {kSquare, std::nullopt}}, Verdict::Incomplete},
        Case{"an empty cell wins over a wrong block",
             {{kSquare, kLandscape}, {std::nullopt, kSquare}}, Verdict::Incomplete},
        Case{"four rows of landscape sticks",
             {{kLandscape, kLandscape, kLandscape, kLandscape}, {kLandscape, kLandscape, kLandscape, kLandscape},
              {kLandscape, kLandscape, kLandscape, kLandscape}, {kLandscape, kLandscape, kLandscape, kLandscape}},
             Verdict::Right},
        Case{"four columns of portrait sticks",
             {{kPortrait, kPortrait}, {kPortrait, kPortrait}}, Verdict::Right},
        Case{"a row whose j differs in its last column",
             {{Shape{1, 1}, Shape{1, 1}, Shape{1, 2}}}, Verdict::Wrong},
        Case{"a column whose i differs in its last row",
             {{Shape{3, 1}}, {Shape{3, 2}}, {Shape{5, 3}}}, Verdict::Wrong},
        Case{"columns may differ from each other, rows from each other",
             {{Shape{1, 7}, Shape{2, 7}}, {Shape{1, 8}, Shape{2, 8}}}, Verdict::Right},
        Case{"a wrong block in the middle of the grid",
             {{kSquare, kSquare, kSquare}, {kSquare, Shape{2, 3}, kSquare}, {kSquare, kSquare, kSquare}},
             Verdict::Wrong},
        Case{"rows of unequal length compare only shared columns",
             {{Shape{1, 1}, Shape{2, 1}}, {Shape{1, 5}}}, Verdict::Right}));
}  // namespace
