/*
 * Turns a typed weight and height into a one-decimal BMI and files it in BMIs, the list from which
 * the table's nodes are built. ProcessBMI formats the number once and hands that same text to
 * Add_BMI, so the table holds the digits the pupil saw. GetIndex answers in two parts, a returned
 * position and the haveBMI flag, and the flag has to be read before the next search overwrites it.
 * SetTable turns BMIs into nodes and keeps their handles in delList; DeleteData empties both.
 */
#include "lessons/Lesson2_2_BMI/Lesson2_2_BMI.h"

#include <algorithm>
#include <string_view>

#include "platform/App.h"
#include "platform/NumberFormat.h"
#include "platform/Registry.h"
#include "platform/TypedNumber.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(Lesson2_2_BMI) {
    type.required("weight", &Lesson2_2_BMI::weight)
        .required("tall", &Lesson2_2_BMI::tall)
        .required("resultBMI", &Lesson2_2_BMI::resultBMI)
        .required("canvasMain", &Lesson2_2_BMI::canvasMain)
        .required("table", &Lesson2_2_BMI::table)
        .required("canvasInput", &Lesson2_2_BMI::canvasInput)
        .required("canvasBMI", &Lesson2_2_BMI::canvasBMI)
        .required("numberTemplate", &Lesson2_2_BMI::numberTemplate)
        .required("rowTemplate", &Lesson2_2_BMI::rowTemplate)
        .required("posTon", &Lesson2_2_BMI::posTon)
        .required("posBi", &Lesson2_2_BMI::posBi)
        .field("BMIs", &Lesson2_2_BMI::BMIs)
        .state("haveBMI", [](const Lesson2_2_BMI& l) { return l.haveBMI; })
        .state("tableNodes", [](const Lesson2_2_BMI& l) { return static_cast<int>(l.delList.size()); })
        .op("Prepare", &Lesson2_2_BMI::Prepare)
        .op("ProcessBMI", &Lesson2_2_BMI::ProcessBMI)
        .op("Add_BMI", &Lesson2_2_BMI::Add_BMI)
        .op("GotoTable", &Lesson2_2_BMI::GotoTable)
        .op("SetTable", &Lesson2_2_BMI::SetTable)
        .op("DeleteData", &Lesson2_2_BMI::DeleteData)
        .global("instance", &Lesson2_2_BMI::instance, Ref<Lesson2_2_BMI>());
}

void Lesson2_2_BMI::onCreate() { instance = this; }

// A panel that is not set is skipped, so one missing reference does not keep the other panels from
// switching.
void Lesson2_2_BMI::show(const Ref<Node>& panel, bool on, const char* field) {
    if (missing_.check(*this, static_cast<bool>(panel), field)) panel->setActive(on);
}

void Lesson2_2_BMI::Prepare() {
    show(canvasMain, true, "canvasMain");
    show(canvasInput, true, "canvasInput");
    show(canvasBMI, false, "canvasBMI");
    show(table, false, "table");
}

void Lesson2_2_BMI::ProcessBMI() {
    if (!weight || weight->text.empty() || !tall || tall->text.empty()) return;
    const auto w = parseTypedFloat(weight->text);
    const auto cm = parseTypedFloat(tall->text);
    if (!w || !cm) return;
    // Centimetres become metres before squaring: 50 kg and 160 cm give h = 1.6 and 50 / 2.56 =
    // 19.53, shown as "19.5".
    const float h = *cm / 100.0f;
    const float bmi = *w / (h * h);
    const std::string shown = formatNumber(bmi, "F1");
    // Written before recording, so a value that Add_BMI refuses still reaches this text although
    // the panels do not switch.
    if (missing_.check(*this, static_cast<bool>(resultBMI), "resultBMI")) resultBMI->setText(shown);
    // A value that cannot be recorded (not a number, too large) leaves the panels as they were.
    if (!Add_BMI(shown)) return;
    show(canvasInput, false, "canvasInput");
    show(canvasBMI, true, "canvasBMI");
}

// Splits the text at the point: "19.5" gives stem 19 and leaf 5. Both pieces are parsed before
// BMIs is touched, so a refusal leaves the list unchanged.
bool Lesson2_2_BMI::Add_BMI(const std::string& num) {
    const std::size_t point = num.find('.');
    if (point == std::string::npos) return false;
    const auto stem = parseTypedInt(std::string_view(num).substr(0, point));
    std::string_view rest = std::string_view(num).substr(point + 1);
    // Only the piece up to a further point counts as the leaf, as a split at "." gives it.
    rest = rest.substr(0, rest.find('.'));
    const auto leaf = parseTypedInt(rest);
    if (!stem || !leaf) return false;
    // The position means something only when haveBMI is true; without a match it is 0, which is
    // also the index of the first stem.
    const int at = GetIndex(*stem, BMIs);
    if (haveBMI) {
        auto& leaves = BMIs[static_cast<std::size_t>(at)].bi;
        // Sorting after each insertion keeps the leaves ascending: 5 added to {3, 7} gives {3, 5,
        // 7}, and a second 5 stays beside the first.
        leaves.push_back(*leaf);
        std::sort(leaves.begin(), leaves.end());
        return true;
    }
    BMIs.push_back(BMI_Table{*stem, {*leaf}});
    // SetTable walks BMIs in this order, so sorting here is what puts the stems in ascending order
    // in the table.
    std::stable_sort(BMIs.begin(), BMIs.end(), [](const BMI_Table& a, const BMI_Table& b) { return a.ton < b.ton; });
    return true;
}

int Lesson2_2_BMI::GetIndex(int n, const std::vector<BMI_Table>& list) {
    // Cleared first, or a hit from an earlier search would make a new stem look like a known one.
    haveBMI = false;
    int result = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].ton == n) {
            haveBMI = true;
            result = static_cast<int>(i);
        }
    }
    return result;
}

void Lesson2_2_BMI::GotoTable() {
    show(canvasMain, false, "canvasMain");
    show(canvasInput, false, "canvasInput");
    show(canvasBMI, false, "canvasBMI");
    show(table, true, "table");
    SetTable();
}

Node* Lesson2_2_BMI::makeCell(const Ref<Node>& parentRef, const char* parentField, int value) {
    if (!missing_.check(*this, static_cast<bool>(numberTemplate), "numberTemplate") ||
        !missing_.check(*this, static_cast<bool>(parentRef), parentField)) {
        return nullptr;
    }
    Node* cell = app().instantiate(*numberTemplate, parentRef.get());
    if (Text* text = cell ? cell->getComponentInChildren<Text>(true) : nullptr) text->setText(std::to_string(value));
    return cell;
}

void Lesson2_2_BMI::SetTable() {
    // The nodes are destroyed while delList still holds their handles; clearing it first would
    // leave the old cells standing beside the new ones.
    for (auto& n : delList) {
        if (n) n->destroy();
    }
    delList.clear();
    for (const BMI_Table& entry : BMIs) {
        if (Node* stem = makeCell(posTon, "posTon", entry.ton)) delList.emplace_back(stem);
        if (!missing_.check(*this, static_cast<bool>(rowTemplate), "rowTemplate") ||
            !missing_.check(*this, static_cast<bool>(posBi), "posBi")) {
            continue;
        }
        Node* row = app().instantiate(*rowTemplate, posBi.get());
        if (!row) continue;
        delList.emplace_back(row);
        // Leaf cells are made under the row and not recorded: stem 19 with leaves {3, 5, 5}
        // creates five nodes but adds two entries to delList.
        for (int leaf : entry.bi) makeCell(Ref<Node>(row), "rowTemplate", leaf);
    }
}

void Lesson2_2_BMI::DeleteData() {
    for (auto& n : delList) {
        if (n) n->destroy();
    }
    delList.clear();
    BMIs.clear();
}

}  // namespace arbook
