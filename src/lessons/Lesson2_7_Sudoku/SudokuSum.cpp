/*
 * Adds up the tiles of one line, shows the total and colours the line. SudokuSystem::CheckAnswer
 * compares the result of CheckSum with its target and passes the outcome to SetCorrect, which
 * takes the colours from SudokuSystem::instance.
 */
#include "lessons/Lesson2_7_Sudoku/SudokuSum.h"

#include <string>

#include "lessons/Lesson2_7_Sudoku/SudokuCell.h"
#include "lessons/Lesson2_7_Sudoku/SudokuItem.h"
#include "lessons/Lesson2_7_Sudoku/SudokuSystem.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(SudokuSum) {
    type.required("sumText", &SudokuSum::sumText)
        .field("sumCells", &SudokuSum::sumCells)
        .op("CheckSum", &SudokuSum::CheckSum)
        .op("SetCorrect", &SudokuSum::SetCorrect);
}

void SudokuSum::onCreate() { image_ = node().getComponent<Image>(); }

int SudokuSum::CheckSum() {
    // Summed wide so that absurd scene numbers cannot overflow; a board's sums are small.
    long long sum = 0;
    for (const Ref<SudokuCell>& c : sumCells) {
        // Cells holding 5, nothing and 3 add up to 8, so a partly filled line still shows a
        // running total.
        if (c && c->item) sum += c->item->n;
    }
    const int result = static_cast<int>(sum);
    if (present(*this, sumText, "sumText")) sumText->text = std::to_string(result);
    return result;
}

void SudokuSum::SetCorrect(bool isCorrect) {
    SudokuSystem* board = SudokuSystem::instance.get();
    // With no board activated there are no colours to take, and the line keeps the one it has.
    if (!board) return;
    if (!image_) {
        reportMissing(*this, "image");
        return;
    }
    image_->color = isCorrect ? board->colorRight : board->colorWrong;
}

}  // namespace arbook
