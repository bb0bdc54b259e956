#include "lessons/Lesson2_7_Sudoku/SudokuSystem.h"

#include "lessons/Lesson2_7_Sudoku/Lesson2_7_Sudoku.h"
#include "lessons/Lesson2_7_Sudoku/SudokuCell.h"
#include "lessons/Lesson2_7_Sudoku/SudokuItem.h"
#include "lessons/Lesson2_7_Sudoku/SudokuSum.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(SudokuSystem) {
    type.field("colorRight", &SudokuSystem::colorRight)
        .field("colorWrong", &SudokuSystem::colorWrong)
        .field("answerN", &SudokuSystem::answerN)
        .field("allSudokuLine", &SudokuSystem::allSudokuLine)
        .field("allSudokuItems", &SudokuSystem::allSudokuItems)
        .op("Prepare", &SudokuSystem::Prepare)
        .op("CheckAnswer", &SudokuSystem::CheckAnswer)
        .global("instance", &SudokuSystem::instance, Ref<SudokuSystem>());
}

void SudokuSystem::onCreate() {
    for (const Ref<SudokuItem>& t : allSudokuItems) {
        if (t) t->SetFirstStep();
    }
}

void SudokuSystem::Prepare() {
    instance = this;
    for (const Ref<SudokuItem>& t : allSudokuItems) {
        if (t) t->Reset();
    }
    for (const Ref<SudokuSum>& line : allSudokuLine) {
        if (!line) continue;
        for (const Ref<SudokuCell>& c : line->sumCells) {
            if (c) c->item = nullptr;
        }
    }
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
    if (right != lines) return;
    Lesson2_7_Sudoku* lesson = Lesson2_7_Sudoku::instance.get();
    if (lesson && lesson->canvasResult) lesson->canvasResult->setActive(true);
}

}  // namespace arbook
