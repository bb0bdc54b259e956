/*
 * Runs one round of the block puzzle, from reset to verdict. At creation each block records its
 * home, and each activation then clears the cells and brings the pieces back. CheckComplete copies
 * the cells' contents into a plain grid of shape numbers, so BlockGridJudge works without touching
 * scene objects. The orientation flag that SwapRot flips stays as it is when the puzzle is reset.
 */
#include "lessons/Lesson2_8/Lesson2_8.h"

#include <optional>
#include <string>

#include "lessons/Lesson2_8/BlockGridJudge.h"
#include "lessons/Lesson2_8/BlockGroup.h"
#include "lessons/Lesson2_8/BlockItem.h"
#include "platform/Log.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(Lesson2_8) {
    type.required("canvasMain", &Lesson2_8::canvasMain)
        .required("canvasInput", &Lesson2_8::canvasInput)
        .required("canvasResult", &Lesson2_8::canvasResult)
        .required("panelSuccess", &Lesson2_8::panelSuccess)
        .required("panelFailed", &Lesson2_8::panelFailed)
        .required("panel4_1", &Lesson2_8::panel4_1)
        .field("isPotrait", &Lesson2_8::isPotrait)
        .field("blockGroups", &Lesson2_8::blockGroups)
        .field("cell2Ds", &Lesson2_8::cell2Ds)
        .op("Prepare", &Lesson2_8::Prepare)
        .op("SwapRot", &Lesson2_8::SwapRot)
        .op("CheckComplete", &Lesson2_8::CheckComplete)
        .global("instance", &Lesson2_8::instance, Ref<Lesson2_8>());
}

void Lesson2_8::onCreate() {
    instance = this;
    // A block's home has to be recorded before its first Reset, which goes back to the recorded
    // parent and position.
    for (const Ref<BlockGroup>& g : blockGroups) {
        if (!g) continue;
        for (const Ref<BlockItem>& b : g->blocks) {
            if (b) b->SetFirstStep();
        }
    }
}

void Lesson2_8::show(const Ref<Node>& panel, bool on, const char* field) {
    if (present(*this, panel, field)) panel->setActive(on);
}

void Lesson2_8::Prepare() {
    show(canvasResult, false, "canvasResult");
    show(canvasMain, true, "canvasMain");
    show(canvasInput, true, "canvasInput");
    for (std::size_t r = 0; r < cell2Ds.size(); ++r) {
        log().info("Cell " + std::to_string(r + 1));
        for (const Ref<BlockCell>& c : cell2Ds[r].cells) {
            if (c) c->Reset();
        }
    }
    for (const Ref<BlockGroup>& g : blockGroups) {
        if (!g) continue;
        g->Reset();
        g->node().setActive(true);
    }
}

void Lesson2_8::SwapRot() {
    if (!present(*this, panel4_1, "panel4_1")) return;
    // The angle is taken from the state before the flip: true gives -90 and stores false, and the
    // next call gives 0 and stores true. A missing panel returns earlier, so the flag never
    // changes without a turn.
    const float angle = isPotrait ? -90.0f : 0.0f;
    isPotrait = !isPotrait;
    if (RectTransform* r = panel4_1->getComponent<RectTransform>()) {
        r->setScreenRotation(angle);
    } else {
        panel4_1->setEulerAngles(Vec3(0, 0, angle));
    }
}

void Lesson2_8::CheckComplete() {
    std::vector<std::vector<std::optional<BlockGridJudge::Shape>>> grid;
    for (const Cell2D& row : cell2Ds) {
        auto& shapes = grid.emplace_back();
        for (const Ref<BlockCell>& c : row.cells) {
            // A missing cell and an empty one both become nullopt. The placeholder keeps later
            // shapes in their column: block, gap, block gives three entries, with the last still
            // at index 2.
            const BlockItem* block = c ? c->item.get() : nullptr;
            if (block) {
                shapes.push_back(BlockGridJudge::Shape{block->i, block->j});
            } else {
                shapes.push_back(std::nullopt);
            }
        }
    }
    const BlockGridJudge::Verdict verdict = BlockGridJudge::judge(grid);
    // An unfinished grid leaves the panels untouched.
    if (verdict == BlockGridJudge::Verdict::Incomplete) return;
    const bool win = verdict == BlockGridJudge::Verdict::Right;
    log().info(win ? "Win" : "Failed");
    // Both panels are set on each verdict, so one left on by an earlier round goes off.
    show(panelFailed, !win, "panelFailed");
    show(panelSuccess, win, "panelSuccess");
    show(canvasResult, true, "canvasResult");
}

}  // namespace arbook
