#include "lessons/Lesson2_7_Sudoku/SudokuCell.h"

#include "lessons/Lesson2_7_Sudoku/SudokuItem.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(SudokuCell) { type.field("item", &SudokuCell::item); }

void SudokuCell::onPointerEnter(const PointerEvent& e) { SudokuItem::pointerMoved(e); }

void SudokuCell::onPointerLeave(const PointerEvent& e) { SudokuItem::pointerMoved(e); }

}  // namespace arbook
