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
    type.about("one line (row, column or diagonal) of a sum board: shows the sum of its tiles");
    type.required("sumText", &SudokuSum::sumText, "shows the line's sum")
        .field("sumCells", &SudokuSum::sumCells, "the cells of the line")
        .op("CheckSum", &SudokuSum::CheckSum,
            "the sum of the numbers of the tiles in sumCells (empty or missing cells count 0); also shows it "
            "in sumText, in decimal")
        .op("SetCorrect", &SudokuSum::SetCorrect, {"isCorrect"},
            "colours the line's image with colorRight or colorWrong of SudokuSystem.instance");
}

void SudokuSum::onCreate() { image_ = node().getComponent<Image>(); }

int SudokuSum::CheckSum() {
    // Summed wide so that absurd scene numbers cannot overflow; a board's sums are small.
    long long sum = 0;
    for (const Ref<SudokuCell>& c : sumCells) {
        if (c && c->item) sum += c->item->n;
    }
    const int result = static_cast<int>(sum);
    if (present(*this, sumText, "sumText")) sumText->text = std::to_string(result);
    return result;
}

void SudokuSum::SetCorrect(bool isCorrect) {
    SudokuSystem* board = SudokuSystem::instance.get();
    if (!board) return;
    if (!image_) {
        reportMissing(*this, "image");
        return;
    }
    image_->color = isCorrect ? board->colorRight : board->colorWrong;
}

}  // namespace arbook
