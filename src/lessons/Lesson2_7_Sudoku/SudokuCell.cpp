/*
 * Forwards both pointer events to the static SudokuItem::pointerMoved, which leaves the tracking
 * of the drop target to the tile side; the cell only stores which tile it holds.
 */
#include "lessons/Lesson2_7_Sudoku/SudokuCell.h"

#include "lessons/Lesson2_7_Sudoku/SudokuItem.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(SudokuCell) {
    type.about(
        "one cell of a number board: tells the dragged tile when the pointer comes over it or leaves it");
    type.field("item", &SudokuCell::item, "the tile in this cell, or none");
}

void SudokuCell::onPointerEnter(const PointerEvent& e) { SudokuItem::pointerMoved(e); }

void SudokuCell::onPointerLeave(const PointerEvent& e) { SudokuItem::pointerMoved(e); }

}  // namespace arbook
