/*
 * Drags a piece as a whole and, on the drop, hands its blocks over to the grid. The blocks track
 * the cells beneath them through their own overlap callbacks; canPlaceAll reads that state, and
 * only if every block fits does onEndDrag call PlaceBlock on each. Placing is all or nothing, so a
 * piece never ends up half in the grid.
 */
#include "lessons/Lesson2_8/BlockGroup.h"

#include <set>

#include "lessons/Lesson2_8/BlockCell.h"
#include "lessons/Lesson2_8/BlockItem.h"
#include "lessons/Lesson2_8/Lesson2_8.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(BlockGroup) {
    type.about("a piece of the block puzzle: the blocks that move together");
    type.field("blocks", &BlockGroup::blocks, "the piece's blocks")
        .field("originPos", &BlockGroup::originPos,
               "the piece's position in its tray, where Reset puts it back")
        .op("Reset", &BlockGroup::Reset,
            "resets every block of the piece (and puts the piece back under its tray if it was moved)")
        .op("CheckIsPlace", &BlockGroup::CheckIsPlace,
            "true when every block is over a free cell (true for a piece without blocks; a missing block "
            "counts as not placeable)");
}

void BlockGroup::onCreate() { firstParent_ = node().parent(); }

RectTransform* BlockGroup::rect() const {
    RectTransform* r = node().getComponent<RectTransform>();
    missing_.check(*this, r != nullptr, "RectTransform");
    return r;
}

void BlockGroup::Reset() {
    if (firstParent_ && node().parent() != firstParent_.get()) node().setParent(firstParent_.get(), false);
    for (const Ref<BlockItem>& b : blocks) {
        // Brings back blocks that were placed in cells too; the cells still name them until
        // BlockCell::Reset runs.
        if (b) b->Reset();
    }
}

bool BlockGroup::CheckIsPlace() {
    for (const Ref<BlockItem>& b : blocks) {
        if (!b || !b->canPlace) return false;
    }
    return true;
}

bool BlockGroup::canPlaceAll() {
    if (!CheckIsPlace()) return false;
    std::set<const BlockCell*> taken;
    // CheckIsPlace has already turned away missing blocks, so b can be used without a test.
    for (const Ref<BlockItem>& b : blocks) {
        const BlockCell* cell = b->tmpCell.get();
        // The insert fails for a cell seen before: if two blocks both point at one cell, the
        // second makes the piece unplaceable.
        if (!cell || cell->item || !taken.insert(cell).second) return false;
    }
    return true;
}

void BlockGroup::onBeginDrag(const PointerEvent&) {
    if (RectTransform* r = rect()) originPos = Vec3(r->screenPosition(), 0);
    node().setAsLastSibling();
}

void BlockGroup::onDrag(const PointerEvent& e) {
    // The piece's own position goes straight to the pointer; the distance between the two at the
    // start of the drag is not kept.
    if (RectTransform* r = rect()) r->setScreenPosition(e.position);
}

void BlockGroup::onEndDrag(const PointerEvent&) {
    // Decided before the piece moves back, since that move carries the blocks away from the cells
    // they were dropped over.
    const bool place = canPlaceAll();
    if (RectTransform* r = rect()) r->setScreenPosition(Vec2(originPos));
    if (!place) return;
    for (const Ref<BlockItem>& b : blocks) {
        if (b) b->PlaceBlock();
    }
    // Called once per drop, after the last block is in, so the check sees the whole piece.
    if (Lesson2_8* lesson = Lesson2_8::instance.get()) lesson->CheckComplete();
}

}  // namespace arbook
