/*
 * Switches between the board choice, the two boards and the result panel by setting nodes active
 * or inactive. Each switch goes through show, which skips a missing panel and still lets the
 * remaining ones change. Within this class only Prepare touches canvasResult, so choosing a board
 * leaves that panel as it is.
 */
#include "lessons/Lesson2_7_Sudoku/Lesson2_7_Sudoku.h"

#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Lesson2_7_Sudoku) {
    type.required("canvasMain", &Lesson2_7_Sudoku::canvasMain)
        .required("canvasResult", &Lesson2_7_Sudoku::canvasResult)
        .required("canvas3", &Lesson2_7_Sudoku::canvas3)
        .required("canvas4", &Lesson2_7_Sudoku::canvas4)
        .op("Prepare", &Lesson2_7_Sudoku::Prepare)
        .op("SetSudoku3", &Lesson2_7_Sudoku::SetSudoku3)
        .op("SetSudoku4", &Lesson2_7_Sudoku::SetSudoku4)
        .global("instance", &Lesson2_7_Sudoku::instance, Ref<Lesson2_7_Sudoku>());
}

// SudokuSystem::CheckAnswer finds the result panel through this reference; a later activity
// replaces an earlier one.
void Lesson2_7_Sudoku::onCreate() { instance = this; }

void Lesson2_7_Sudoku::show(const Ref<Node>& panel, bool on, const char* field) {
    if (present(*this, panel, field)) panel->setActive(on);
}

void Lesson2_7_Sudoku::Prepare() {
    show(canvasMain, true, "canvasMain");
    show(canvasResult, false, "canvasResult");
    show(canvas3, false, "canvas3");
    show(canvas4, false, "canvas4");
}

void Lesson2_7_Sudoku::SetSudoku3() {
    show(canvasMain, false, "canvasMain");
    show(canvas4, false, "canvas4");
    // Activating a board runs SudokuSystem::onEnable, which resets it and makes it the board that
    // drops are checked against.
    show(canvas3, true, "canvas3");
}

void Lesson2_7_Sudoku::SetSudoku4() {
    show(canvasMain, false, "canvasMain");
    show(canvas3, false, "canvas3");
    show(canvas4, true, "canvas4");
}

}  // namespace arbook
