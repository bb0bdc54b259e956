/*
 * Checks placed number tiles against a fixed list of answers and shows the result. CheckAnswer
 * pairs answer and cell by position, reads the tile held by the cell and colours that tile.
 * Preparing the screen only switches the two canvases.
 */
#include "lessons/Lesson2_9/Lesson2_9.h"

#include "lessons/Lesson2_7_Sudoku/SudokuCell.h"
#include "lessons/Lesson2_7_Sudoku/SudokuItem.h"
#include "platform/Log.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Image.h"

namespace arbook {

ARBOOK_REGISTER(Lesson2_9) {
    type.required("canvasMain", &Lesson2_9::canvasMain)
        .required("canvasResult", &Lesson2_9::canvasResult)
        .required("panelSuccess", &Lesson2_9::panelSuccess)
        .required("panelFailed", &Lesson2_9::panelFailed)
        .field("colorRight", &Lesson2_9::colorRight)
        .field("colorWrong", &Lesson2_9::colorWrong)
        .field("cells", &Lesson2_9::cells)
        .field("items", &Lesson2_9::items)
        .field("answer", &Lesson2_9::answer)
        .op("Prepare", &Lesson2_9::Prepare)
        .op("CheckAnswer", &Lesson2_9::CheckAnswer)
        .global("instance", &Lesson2_9::instance, Ref<Lesson2_9>());
}

void Lesson2_9::onCreate() {
    instance = this;
    for (const Ref<SudokuItem>& t : items) {
        if (t) t->SetFirstStep();
    }
}

void Lesson2_9::show(const Ref<Node>& panel, bool on, const char* field) {
    if (present(*this, panel, field)) panel->setActive(on);
}

void Lesson2_9::Prepare() {
    show(canvasMain, true, "canvasMain");
    show(canvasResult, false, "canvasResult");
}

void Lesson2_9::CheckAnswer() {
    bool incomplete = false;
    std::size_t right = 0;
    // The loop runs over the answers, so cells beyond the end of that list are not judged.
    for (std::size_t i = 0; i < answer.size(); ++i) {
        // An answer without a cell (a shorter cells list, a missing reference) can never be filled.
        SudokuCell* c = i < cells.size() ? cells[i].get() : nullptr;
        SudokuItem* tile = c ? c->item.get() : nullptr;
        if (!tile) {
            incomplete = true;
            // Going on after a gap, instead of stopping, lets the tiles behind it still get their
            // colour.
            continue;
        }
        const bool ok = tile->n == answer[i];
        if (ok) ++right;
        if (Image* img = tile->image()) img->color = ok ? colorRight : colorWrong;
    }
    if (incomplete) return;
    // Past the incomplete check each answer has a tile, so a lower count means a wrong one:
    // answers 3 and 5 with tiles 3 and 4 give 1 of 2, a failure.
    const bool win = right == answer.size();
    log().info(win ? "Win" : "Failed");
    show(panelFailed, !win, "panelFailed");
    show(panelSuccess, win, "panelSuccess");
    show(canvasResult, true, "canvasResult");
}

}  // namespace arbook
