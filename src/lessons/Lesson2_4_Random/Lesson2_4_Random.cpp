/*
 * Draws a list of whole numbers between two typed bounds and lays them out as table cells.
 * ProcessRandom fills RandomNumber and calls GotoTable, which switches the panels and has SetTable
 * build one cell per number. Numbers and cells are kept apart, so the table can be rebuilt without
 * a new draw. delList holds the cells' handles, which clearCells uses before each rebuild and in
 * DeleteData.
 */
#include "lessons/Lesson2_4_Random/Lesson2_4_Random.h"

#include "platform/App.h"
#include "platform/Node.h"
#include "platform/NumberFormat.h"
#include "platform/Registry.h"
#include "platform/TypedNumber.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(Lesson2_4_Random) {
    type.required("length", &Lesson2_4_Random::length)
        .required("min", &Lesson2_4_Random::min)
        .required("max", &Lesson2_4_Random::max)
        .required("lengthText", &Lesson2_4_Random::lengthText)
        .required("canvasMain", &Lesson2_4_Random::canvasMain)
        .required("canvasInput", &Lesson2_4_Random::canvasInput)
        .required("table", &Lesson2_4_Random::table)
        .required("numberTemplate", &Lesson2_4_Random::numberTemplate)
        .required("posTon", &Lesson2_4_Random::posTon)
        .field("RandomNumber", &Lesson2_4_Random::RandomNumber)
        .state("tableNodes", [](const Lesson2_4_Random& l) { return static_cast<int>(l.delList.size()); })
        .op("Prepare", &Lesson2_4_Random::Prepare)
        .op("SetLengthText", &Lesson2_4_Random::SetLengthText)
        .op("ProcessRandom", &Lesson2_4_Random::ProcessRandom)
        .op("GotoTable", &Lesson2_4_Random::GotoTable)
        .op("SetTable", &Lesson2_4_Random::SetTable)
        .op("DeleteData", &Lesson2_4_Random::DeleteData)
        .global("instance", &Lesson2_4_Random::instance, Ref<Lesson2_4_Random>());
}

void Lesson2_4_Random::onCreate() { instance = this; }

Random& Lesson2_4_Random::random() {
    Random* shared = app().services().find<Random>();
    return shared ? *shared : ownRandom_;
}

void Lesson2_4_Random::show(const Ref<Node>& panel, bool on, const char* field) {
    if (missing_.check(*this, static_cast<bool>(panel), field)) panel->setActive(on);
}

void Lesson2_4_Random::Prepare() {
    show(canvasMain, true, "canvasMain");
    show(canvasInput, true, "canvasInput");
    show(table, false, "table");
}

void Lesson2_4_Random::SetLengthText() {
    if (!missing_.check(*this, static_cast<bool>(length), "length") ||
        !missing_.check(*this, static_cast<bool>(lengthText), "lengthText")) {
        return;
    }
    lengthText->setText(formatNumber(length->value, "N0") + " ตัว");
}

void Lesson2_4_Random::ProcessRandom() {
    if (!min || min->text.empty() || !max || max->text.empty()) return;
    // The place of this line matters: an empty bound returns before it and keeps the last draw,
    // while an unreadable bound returns after it and leaves the list empty.
    RandomNumber.clear();
    const auto lo = parseTypedInt(min->text);
    const auto hi = parseTypedInt(max->text);
    if (!lo || !hi) return;
    if (missing_.check(*this, static_cast<bool>(length), "length")) {
        // The closed-range draw takes the bounds in either order and never forms hi + 1, which
        // would overflow at the largest int.
        Random& r = random();
        // Counts k up while it is below the slider's value: 5 gives five draws, 2.5 gives three (k
        // = 0, 1, 2), and 0 or less gives none.
        for (int k = 0; length->value > static_cast<float>(k); ++k) RandomNumber.push_back(r.uniformIntClosed(*lo, *hi));
    }
    // Reached without a slider as well; the table then opens with no numbers.
    GotoTable();
}

void Lesson2_4_Random::GotoTable() {
    show(canvasMain, false, "canvasMain");
    show(canvasInput, false, "canvasInput");
    show(table, true, "table");
    SetTable();
}

void Lesson2_4_Random::clearCells() {
    for (auto& n : delList) {
        if (n) n->destroy();
    }
    delList.clear();
}

void Lesson2_4_Random::SetTable() {
    // Cleared before the references are checked, so a missing template or parent leaves an empty
    // table rather than the cells of an earlier draw.
    clearCells();
    if (!missing_.check(*this, static_cast<bool>(numberTemplate), "numberTemplate") ||
        !missing_.check(*this, static_cast<bool>(posTon), "posTon")) {
        return;
    }
    for (int number : RandomNumber) {
        Node* cell = app().instantiate(*numberTemplate, posTon.get());
        if (!cell) continue;
        // Recorded before its text is looked for, so a cell without a Text is still destroyed at
        // the next rebuild.
        delList.emplace_back(cell);
        if (Text* text = cell->getComponentInChildren<Text>(true)) text->setText(formatNumber(number, "N0"));
    }
}

void Lesson2_4_Random::DeleteData() {
    clearCells();
    // The numbers have to go along with the cells, or the next SetTable would bring the old draw
    // back.
    RandomNumber.clear();
}

}  // namespace arbook
