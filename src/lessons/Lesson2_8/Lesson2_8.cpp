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
    type.about("the block placement puzzle");
    type.required("canvasMain", &Lesson2_8::canvasMain, "the puzzle screen")
        .required("canvasInput", &Lesson2_8::canvasInput, "the tray and the grid")
        .required("canvasResult", &Lesson2_8::canvasResult, "the result, holding the two panels below")
        .required("panelSuccess", &Lesson2_8::panelSuccess, "shown when the full grid is right")
        .required("panelFailed", &Lesson2_8::panelFailed, "shown when the full grid is wrong")
        .required("panel4_1", &Lesson2_8::panel4_1, "the tray panel that SwapRot turns")
        .field("isPotrait", &Lesson2_8::isPotrait, "the orientation state of panel4_1")
        .field("blockGroups", &Lesson2_8::blockGroups, "every piece")
        .field("cell2Ds", &Lesson2_8::cell2Ds, "the grid, row by row")
        .op("Prepare", &Lesson2_8::Prepare, "every activation resets the puzzle")
        .op("SwapRot", &Lesson2_8::SwapRot,
            "turns panel4_1: portrait to −90 degrees (landscape), landscape to 0 (portrait)")
        .op("CheckComplete", &Lesson2_8::CheckComplete,
            "with every cell filled, judges the grid and shows the success or the failure panel")
        .global("instance", &Lesson2_8::instance, Ref<Lesson2_8>(),
                "the live activity (the last one created)");
}

void Lesson2_8::onCreate() {
    instance = this;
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
            const BlockItem* block = c ? c->item.get() : nullptr;
            if (block) {
                shapes.push_back(BlockGridJudge::Shape{block->i, block->j});
            } else {
                shapes.push_back(std::nullopt);
            }
        }
    }
    const BlockGridJudge::Verdict verdict = BlockGridJudge::judge(grid);
    if (verdict == BlockGridJudge::Verdict::Incomplete) return;
    const bool win = verdict == BlockGridJudge::Verdict::Right;
    log().info(win ? "Win" : "Failed");
    show(panelFailed, !win, "panelFailed");
    show(panelSuccess, win, "panelSuccess");
    show(canvasResult, true, "canvasResult");
}

}  // namespace arbook
