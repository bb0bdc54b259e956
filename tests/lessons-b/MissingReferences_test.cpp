// References the lessons use without a check, left empty: the step is skipped with one error line
// naming the component and node, and nothing crashes.

#include <gtest/gtest.h>

#include "LessonFixture.h"
#include "lessons/Lesson2_6/StickGroup.h"
#include "lessons/Lesson2_7_Sudoku/Lesson2_7_Sudoku.h"
#include "lessons/Lesson2_7_Sudoku/SudokuSum.h"
#include "lessons/Lesson2_8/Lesson2_8.h"
#include "lessons/Lesson2_9/Lesson2_9.h"

using namespace arbook;
using namespace arbook::lessontest;

namespace {

class LessonReferencesTest : public LessonTest {
protected:
    bool errorContains(const std::string& text) { return app.log().contains(text, LogLevel::Error); }
};

TEST_F(LessonReferencesTest, AFigureWithoutAnimatorOrButtonSkipsThoseSteps) {
    auto& g = app.createNode("Figure").addComponent<StickGroup>();
    g.ClickAnim();
    g.CheckAnswer();  // no cells: complete, but there is no button to show
    g.RunStartAnim();
    EXPECT_TRUE(errorContains("StickGroup on Figure: anim is not set"));
    EXPECT_TRUE(errorContains("StickGroup on Figure: btnAnimation is not set"));
}

TEST_F(LessonReferencesTest, LessonsWithoutPanelsReportEachOne) {
    adopt<Lesson2_7_Sudoku>("Sums", [](Lesson2_7_Sudoku&) {});
    EXPECT_TRUE(errorContains("Lesson2_7_Sudoku on Sums: canvas4 is not set"));
    auto& blocks = adopt<Lesson2_8>("Blocks", [](Lesson2_8& l) { l.cell2Ds = {Cell2D{{nullptr}}}; });
    EXPECT_TRUE(errorContains("Lesson2_8 on Blocks: canvasInput is not set"));
    blocks.SwapRot();
    EXPECT_TRUE(errorContains("Lesson2_8 on Blocks: panel4_1 is not set"));
    EXPECT_TRUE(blocks.isPotrait == false);  // nothing turned, nothing changed
    blocks.CheckComplete();                  // a missing cell is an empty one: no verdict
    EXPECT_FALSE(app.log().contains("Win", LogLevel::Info));
    auto& answer = adopt<Lesson2_9>("Answer", [](Lesson2_9& l) { l.answer = {}; });
    answer.CheckAnswer();  // no answers: a full, right board, shown without its panels
    EXPECT_TRUE(errorContains("Lesson2_9 on Answer: panelSuccess is not set"));
}

TEST_F(LessonReferencesTest, ALineWithoutTextOrImageStillSums) {
    auto& line = app.createNode("Line").addComponent<SudokuSum>();
    EXPECT_EQ(line.CheckSum(), 0);
    EXPECT_TRUE(errorContains("SudokuSum on Line: sumText is not set"));
}

}  // namespace
