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
    type.about("the answer puzzle: the pupil fills the cells with number tiles and presses the check button");
    type.required("canvasMain", &Lesson2_9::canvasMain, "the puzzle")
        .required("canvasResult", &Lesson2_9::canvasResult, "the result, holding the two panels below")
        .required("panelSuccess", &Lesson2_9::panelSuccess, "shown when every answer is right")
        .required("panelFailed", &Lesson2_9::panelFailed, "shown when some answer is wrong")
        .field("colorRight", &Lesson2_9::colorRight, "colour of a tile on the right cell")
        .field("colorWrong", &Lesson2_9::colorWrong, "colour of a tile on a wrong cell")
        .field("cells", &Lesson2_9::cells, "the answer cells, in answer order")
        .field("items", &Lesson2_9::items, "the puzzle's tiles")
        .field("answer", &Lesson2_9::answer, "the right number for each cell, in the order of cells")
        .op("Prepare", &Lesson2_9::Prepare, "every activation shows the puzzle and hides the result")
        .op("CheckAnswer", &Lesson2_9::CheckAnswer,
            "colours every placed tile; with every cell filled, shows the success or the failure panel")
        .global("instance", &Lesson2_9::instance, Ref<Lesson2_9>(),
                "the live activity (the last one created)");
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
    for (std::size_t i = 0; i < answer.size(); ++i) {
        // An answer without a cell (a shorter cells list, a missing reference) can never be filled.
        SudokuCell* c = i < cells.size() ? cells[i].get() : nullptr;
        SudokuItem* tile = c ? c->item.get() : nullptr;
        if (!tile) {
            incomplete = true;
            continue;
        }
        const bool ok = tile->n == answer[i];
        if (ok) ++right;
        if (Image* img = tile->image()) img->color = ok ? colorRight : colorWrong;
    }
    if (incomplete) return;
    const bool win = right == answer.size();
    log().info(win ? "Win" : "Failed");
    show(panelFailed, !win, "panelFailed");
    show(panelSuccess, win, "panelSuccess");
    show(canvasResult, true, "canvasResult");
}

}  // namespace arbook
