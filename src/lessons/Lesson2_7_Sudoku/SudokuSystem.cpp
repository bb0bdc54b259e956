/*
 * Resets a sum board on activation and judges it line by line. Prepare makes this board the
 * instance, sends the tiles home, empties the cells and ends with CheckAnswer, which also runs
 * after each tile drop. Tiles and cells link to each other, so both sides have to be cleared for a
 * clean start.
 */
#include "lessons/Lesson2_7_Sudoku/SudokuSystem.h"

#include "lessons/Lesson2_7_Sudoku/Lesson2_7_Sudoku.h"
#include "lessons/Lesson2_7_Sudoku/SudokuCell.h"
#include "lessons/Lesson2_7_Sudoku/SudokuItem.h"
#include "lessons/Lesson2_7_Sudoku/SudokuSum.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(SudokuSystem) {
    type.about("one sum board: its lines, its tiles and the target sum of every line");
    type.field("colorRight", &SudokuSystem::colorRight, "colour of a line whose sum is right")
        .field("colorWrong", &SudokuSystem::colorWrong, "colour of a line whose sum is wrong")
        .field("answerN", &SudokuSystem::answerN, "the target sum of every line")
        .field("allSudokuLine", &SudokuSystem::allSudokuLine, "the board's lines")
        .field("allSudokuItems", &SudokuSystem::allSudokuItems, "the board's tiles")
        .op("Prepare", &SudokuSystem::Prepare, "every activation resets the board")
        .op("CheckAnswer", &SudokuSystem::CheckAnswer,
            "sums and colours every line; shows the result panel of Lesson2_7_Sudoku.instance when all are "
            "right")
        .global("instance", &SudokuSystem::instance, Ref<SudokuSystem>(), "the board activated last");
}

// Has to come before the first Prepare, or Reset would move the tiles to whatever firstPos held
// until then.
void SudokuSystem::onCreate() {
    for (const Ref<SudokuItem>& t : allSudokuItems) {
        if (t) t->SetFirstStep();
    }
}

void SudokuSystem::Prepare() {
    // Set before CheckAnswer runs below, because SudokuSum::SetCorrect reads its colours from the
    // instance.
    instance = this;
    for (const Ref<SudokuItem>& t : allSudokuItems) {
        if (t) t->Reset();
    }
    for (const Ref<SudokuSum>& line : allSudokuLine) {
        if (!line) continue;
        for (const Ref<SudokuCell>& c : line->sumCells) {
            // A cell that belongs to both a row and a column is emptied twice, which changes
            // nothing.
            if (c) c->item = nullptr;
        }
    }
    // Brings texts and colours up to date: with empty cells each sum is 0, so a target of 15
    // colours every line wrong.
    CheckAnswer();
}

void SudokuSystem::CheckAnswer() {
    std::size_t right = 0;
    std::size_t lines = 0;
    for (const Ref<SudokuSum>& line : allSudokuLine) {
        if (!line) continue;  // a missing line is no line of the board
        ++lines;
        const bool ok = line->CheckSum() == answerN;
        line->SetCorrect(ok);
        if (ok) ++right;
    }
    // With eight lines, seven right ones end here; a board without lines counts 0 of 0 and passes.
    if (right != lines) return;
    Lesson2_7_Sudoku* lesson = Lesson2_7_Sudoku::instance.get();
    // The panel is only ever switched on here; Lesson2_7_Sudoku::Prepare hides it.
    if (lesson && lesson->canvasResult) lesson->canvasResult->setActive(true);
}

}  // namespace arbook
